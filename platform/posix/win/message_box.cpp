/*
 * MessageBoxA and MessageBoxW both convert their texts to UTF-8 and hand a request to Show. Show
 * passes the request to an installed answer source when there is one; otherwise it prints the
 * request to standard error and answers with the box's default button. ANSI texts go through the
 * active code page to wide text first.
 */
#include <cstdio>
#include <string>

#include "fault_points.h"
#include "message_box_source.h"
#include "platform/unicode/utf16.h"
#include "platform/win/codepage.h"
#include "platform/win/error.h"
#include "platform/win/message_box.h"

namespace win {
namespace {

std::string Utf8FromWide(const wchar_t* text) { return text != nullptr ? unicode::Utf8FromWide(text) : std::string(); }

std::wstring WideFromAnsi(const char* text) {
  if (text == nullptr || text[0] == '\0') return {};
  const int length = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  if (length <= 0) return {};
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text, -1, &wide[0], length);
  // The counted length includes the terminator, and dropping it leaves only the text; for example,
  // "OK" counts 3 and keeps 2.
  wide.resize(static_cast<std::size_t>(length) - 1);
  return wide;
}

// The button a box gives when nobody answers it: its default button.
int DefaultButton(UINT type) {
  // This is the index of the default button among the box's buttons. The third slot repeats the
  // last button, so MB_YESNO with MB_DEFBUTTON3 answers IDNO.
  const int choice = (type & MB_DEFBUTTON3) != 0 ? 2 : (type & MB_DEFBUTTON2) != 0 ? 1 : 0;
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: {
      const int buttons[] = {IDOK, IDCANCEL, IDCANCEL};
      return buttons[choice];
    }
    case MB_YESNOCANCEL: {
      const int buttons[] = {IDYES, IDNO, IDCANCEL};
      return buttons[choice];
    }
    case MB_YESNO: {
      const int buttons[] = {IDYES, IDNO, IDNO};
      return buttons[choice];
    }
    default:
      // MB_OK and any other type answer IDOK.
      return IDOK;
  }
}

int Show(const MessageBoxRequest& request) {
  if (const MessageBoxAnswerSource source = detail::InstalledMessageBoxAnswerSource()) return source(request);
  const int answer = DefaultButton(request.type);
  std::fprintf(stderr, "[message box] %s: %s (answered %d)\n", request.caption.c_str(), request.text.c_str(), answer);
  return answer;
}

}  // namespace

int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type) {
  if (const auto error = faults::Failure("MessageBoxA", ERROR_NOT_ENOUGH_MEMORY)) {
    SetLastError(*error);
    return 0;
  }
  return Show({owner, Utf8FromWide(WideFromAnsi(text).c_str()), Utf8FromWide(WideFromAnsi(caption).c_str()), type});
}

int MessageBoxW(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type) {
  return Show({owner, Utf8FromWide(text), Utf8FromWide(caption), type});
}

}  // namespace win
