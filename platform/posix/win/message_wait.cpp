// WaitMessage over a wake pipe: a signal handler may only write, so posts and child ends both write one byte.
#include "platform/win/message_wait.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <mutex>

#include "child_process_wake.h"

namespace win {
namespace {

std::atomic<int> wakeReadEnd{-1};
std::atomic<int> wakeWriteEnd{-1};

void MakeWakePipe() {
  static std::once_flag made;
  std::call_once(made, [] {
    int ends[2];
    if (::pipe2(ends, O_NONBLOCK | O_CLOEXEC) != 0) return;  // WaitMessage then only naps
    wakeReadEnd = ends[0];
    wakeWriteEnd = ends[1];
  });
}

// The children collected as they end (CollectWhenEnded); 0 is a free slot.
std::atomic<pid_t> unwatchedChildren[64];

// Async-signal-safe: waitpid and atomics only.
void CollectEndedChildren() {
  for (std::atomic<pid_t>& slot : unwatchedChildren) {
    pid_t pid = slot.load();
    if (pid <= 0) continue;
    int status = 0;
    pid_t got = 0;
    while ((got = ::waitpid(pid, &status, WNOHANG)) < 0 && errno == EINTR) {
    }
    if (got != 0) slot.compare_exchange_strong(pid, 0);  // collected, or no longer ours to collect
  }
}

struct sigaction previousChildAction;

void OnChildSignal(int signal, siginfo_t* info, void* context) {
  const int savedErrno = errno;
  CollectEndedChildren();
  posix::WakeMessageWait();
  errno = savedErrno;
  if ((previousChildAction.sa_flags & SA_SIGINFO) != 0) {
    if (previousChildAction.sa_sigaction != nullptr) previousChildAction.sa_sigaction(signal, info, context);
  } else if (previousChildAction.sa_handler != SIG_DFL && previousChildAction.sa_handler != SIG_IGN) {
    previousChildAction.sa_handler(signal);
  }
}

}  // namespace

namespace posix {

void WakeMessageWait() {
  const int fd = wakeWriteEnd.load();
  if (fd < 0) return;
  const char byte = 'w';
  // A full pipe wakes its reader already; nothing is lost when the write fails.
  [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
}

void WatchChildProcesses() {
  MakeWakePipe();
  static std::once_flag installed;
  std::call_once(installed, [] {
    struct sigaction action {};
    action.sa_sigaction = OnChildSignal;
    action.sa_flags = SA_SIGINFO | SA_RESTART | SA_NOCLDSTOP;
    sigemptyset(&action.sa_mask);
    sigaction(SIGCHLD, &action, &previousChildAction);
  });
}

void CollectWhenEnded(int pid) {
  WatchChildProcesses();
  for (std::atomic<pid_t>& slot : unwatchedChildren) {
    pid_t free = 0;
    if (slot.compare_exchange_strong(free, pid)) break;
  }
  // It may have ended before its slot was taken, with no signal still to come.
  const int savedErrno = errno;
  CollectEndedChildren();
  errno = savedErrno;
}

}  // namespace posix

BOOL TranslateMessage(const MSG*) { return 0; }

BOOL WaitMessage() {
  MakeWakePipe();
  const int fd = wakeReadEnd.load();
  if (fd < 0) {
    ::usleep(10000);
    return 1;
  }
  pollfd wake{fd, POLLIN, 0};
  while (::poll(&wake, 1, -1) < 0 && errno == EINTR) {
  }
  char bytes[64];
  while (::read(fd, bytes, sizeof bytes) > 0) {
  }
  return 1;
}

}  // namespace win
