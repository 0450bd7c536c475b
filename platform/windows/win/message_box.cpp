// Message boxes on Win32: the system's box, unless an answer source is installed (the port's switch for tests
// and hosts without a user), which then sees the box as the POSIX side shows it and answers in its place.
#include "platform/win/message_box.h"

#include <string>

#include "fault_points.h"
#include "platform/win/codepage.h"
#include "platform/win/error.h"
#include "message_box_source.h"
#include "wide_text.h"
#include "win32.h"

namespace win {

int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type) {
  if (const auto error = faults::Failure("MessageBoxA", ERROR_NOT_ENOUGH_MEMORY)) {
    SetLastError(*error);
    return 0;
  }
  if (const MessageBoxAnswerSource source = detail::InstalledMessageBoxAnswerSource()) {
    return source({owner, detail::Utf8FromWide(detail::WideFromAnsi(text).c_str()), detail::Utf8FromWide(detail::WideFromAnsi(caption).c_str()), type});
  }
  return ::MessageBoxA(static_cast<::HWND>(owner), text, caption, type);
}

int MessageBoxW(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type) {
  if (const MessageBoxAnswerSource source = detail::InstalledMessageBoxAnswerSource()) {
    return source({owner, detail::Utf8FromWide(text), detail::Utf8FromWide(caption), type});
  }
  return ::MessageBoxW(static_cast<::HWND>(owner), text, caption, type);
}

}  // namespace win
