// WaitMessage on Win32: the system's message wait, widened to the ends of the children the port started.
#include "platform/win/dialog.h"
#include "platform/win/message_wait.h"

#include <mutex>
#include <vector>

#include "child_watch.h"

namespace win {
namespace child_watch {
namespace {

// At most this many children are watched at once (MsgWaitForMultipleObjects takes 63 handles).
constexpr std::size_t kMostWatched = MAXIMUM_WAIT_OBJECTS - 1;

std::mutex& Lock() {
  static std::mutex lock;
  return lock;
}

std::vector<::HANDLE>& Watched() {
  static std::vector<::HANDLE> watched;
  return watched;
}

}  // namespace

void Watch(::HANDLE process) {
  ::HANDLE own = nullptr;
  if (!::DuplicateHandle(::GetCurrentProcess(), process, ::GetCurrentProcess(), &own, SYNCHRONIZE, FALSE, 0)) return;
  std::lock_guard<std::mutex> guard(Lock());
  if (Watched().size() >= kMostWatched) {
    ::CloseHandle(own);
    return;
  }
  Watched().push_back(own);
}

void WaitForMessageOrChild() {
  std::vector<::HANDLE> handles;
  {
    std::lock_guard<std::mutex> guard(Lock());
    handles = Watched();
  }
  const DWORD result = ::MsgWaitForMultipleObjects(static_cast<DWORD>(handles.size()), handles.data(), FALSE,
                                                   INFINITE, QS_ALLINPUT);
  if (result < WAIT_OBJECT_0 + handles.size()) {
    // Forget every child that has ended by now, not only the one that woke the wait.
    std::lock_guard<std::mutex> guard(Lock());
    auto& watched = Watched();
    for (auto it = watched.begin(); it != watched.end();) {
      if (::WaitForSingleObject(*it, 0) == WAIT_OBJECT_0) {
        ::CloseHandle(*it);
        it = watched.erase(it);
      } else {
        ++it;
      }
    }
  }
}

}  // namespace child_watch

BOOL WaitMessage() {
  child_watch::WaitForMessageOrChild();
  return TRUE;
}

}  // namespace win
