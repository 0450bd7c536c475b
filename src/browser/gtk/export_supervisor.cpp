#include "browser/gtk/export_supervisor.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <initializer_list>

namespace browser {
namespace {

constexpr char kExportReport = 'E';

void EndAsCancel(int) { _exit(0); }

[[noreturn]] void SuperviseChild(pid_t child, int reportFd) {
  // Told to end (the plug-in gives up on the browser): end as Cancel; the child dies with us.
  struct sigaction action {};
  action.sa_handler = EndAsCancel;
  sigemptyset(&action.sa_mask);
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaction(sig, &action, nullptr);

  bool exported = false;
  for (;;) {
    char byte = 0;
    const ssize_t got = read(reportFd, &byte, 1);
    if (got == 1) {
      exported = exported || byte == kExportReport;
      continue;
    }
    if (got < 0 && errno == EINTR) continue;
    break;  // end of the pipe: the child has ended
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  _exit(exported ? 1 : 0);
}

}  // namespace

int StartExportSupervisor() {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return -1;
  const pid_t parent = getpid();
  const pid_t child = fork();
  if (child < 0) {
    close(fds[0]);
    close(fds[1]);
    return -1;
  }
  if (child > 0) {
    close(fds[1]);
    SuperviseChild(child, fds[0]);
  }
  close(fds[0]);
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != parent) _exit(0);  // the parent ended before the line above took effect
  return fds[1];
}

void ReportExport(int reportFd) {
  if (reportFd < 0) return;
  const char byte = kExportReport;
  while (write(reportFd, &byte, 1) < 0 && errno == EINTR) {
  }
}

}  // namespace browser
