// Input state of the windows of the window table: disabled windows, foreground, focus. One state per process.
#include "platform/win/window_state.h"

#include <mutex>
#include <set>

#include "platform/win/error.h"
#include "platform/win/window.h"

namespace win {
namespace {

// A single mutex guards the set and both handles. Handles of windows destroyed since may stay
// here, which is why the getters check IsWindow.
struct InputState {
  std::mutex mutex;
  std::set<HWND> disabled;
  HWND foreground = nullptr;
  HWND focus = nullptr;
};

InputState& State() {
  // The state is never deleted, so calls made while the process exits still find it.
  static InputState* state = new InputState;
  return *state;
}

}  // namespace

BOOL EnableWindow(HWND window, BOOL enable) {
  if (!IsWindow(window)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  InputState& state = State();
  std::lock_guard<std::mutex> guard(state.mutex);
  // Returns nonzero when the window was disabled before the call, whichever way it is switched
  // now.
  const bool wasDisabled = state.disabled.count(window) != 0;
  if (enable) {
    state.disabled.erase(window);
  } else {
    state.disabled.insert(window);
    // Disabling the focused window clears focus. Together with SetFocus refusing disabled windows,
    // focus never rests on a disabled window.
    if (state.focus == window) state.focus = nullptr;
  }
  return wasDisabled ? 1 : 0;
}

BOOL IsWindowEnabled(HWND window) {
  // An invalid handle reads as disabled (0), and the last error is left untouched.
  if (!IsWindow(window)) return 0;
  std::lock_guard<std::mutex> guard(State().mutex);
  return State().disabled.count(window) == 0 ? 1 : 0;
}

BOOL SetForegroundWindow(HWND window) {
  if (!IsWindow(window)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  std::lock_guard<std::mutex> guard(State().mutex);
  State().foreground = window;
  return 1;
}

HWND GetForegroundWindow() {
  HWND window;
  {
    std::lock_guard<std::mutex> guard(State().mutex);
    window = State().foreground;
  }
  // The stored handle is checked after the lock is released: a window destroyed since then reads
  // as no foreground.
  return window != nullptr && IsWindow(window) ? window : nullptr;
}

HWND SetFocus(HWND window) {
  // A null window is allowed. It clears focus and returns the window that had it.
  if (window != nullptr && !IsWindow(window)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  InputState& state = State();
  std::lock_guard<std::mutex> guard(state.mutex);
  if (window != nullptr && state.disabled.count(window) != 0) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  HWND previous = state.focus;
  state.focus = window;
  return previous;
}

HWND GetFocus() {
  HWND window;
  {
    std::lock_guard<std::mutex> guard(State().mutex);
    window = State().focus;
  }
  return window != nullptr && IsWindow(window) ? window : nullptr;
}

}  // namespace win
