// Message boxes on Win32: the system's box, unless an answer source is installed (the port's switch for tests
// and hosts without a user), which then sees the box as the POSIX side shows it and answers in its place.
#include "platform/win/message_box.h"

#include <mutex>
#include <string>
#include <utility>

#include "../../posix/win/fault_points.h"
#include "platform/win/codepage.h"
#include "platform/win/error.h"
#include "win32.h"

namespace win {
namespace {

struct AnswerSource {
  std::mutex mutex;
  MessageBoxAnswerSource source;
};

AnswerSource& Installed() {
  static AnswerSource* installed = new AnswerSource;
  return *installed;
}

MessageBoxAnswerSource CurrentSource() {
  std::lock_guard<std::mutex> guard(Installed().mutex);
  return Installed().source;
}

std::string Utf8FromWide(const wchar_t* text) {
  if (text == nullptr || text[0] == L'\0') return {};
  const int length = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (length <= 0) return {};
  std::string utf8(static_cast<std::size_t>(length), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text, -1, &utf8[0], length, nullptr, nullptr);
  utf8.resize(static_cast<std::size_t>(length) - 1);
  return utf8;
}

std::wstring WideFromAnsi(const char* text) {
  if (text == nullptr || text[0] == '\0') return {};
  const int length = ::MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  if (length <= 0) return {};
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  ::MultiByteToWideChar(CP_ACP, 0, text, -1, &wide[0], length);
  wide.resize(static_cast<std::size_t>(length) - 1);
  return wide;
}

}  // namespace

MessageBoxAnswerSource SetMessageBoxAnswerSource(MessageBoxAnswerSource source) {
  std::lock_guard<std::mutex> guard(Installed().mutex);
  std::swap(Installed().source, source);
  return source;
}

int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type) {
  if (faults::ShouldFail(faults::Call::MessageBoxA)) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
  if (const MessageBoxAnswerSource source = CurrentSource()) {
    return source({owner, Utf8FromWide(WideFromAnsi(text).c_str()), Utf8FromWide(WideFromAnsi(caption).c_str()), type});
  }
  return ::MessageBoxA(static_cast<::HWND>(owner), text, caption, type);
}

int MessageBoxW(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type) {
  if (const MessageBoxAnswerSource source = CurrentSource()) {
    return source({owner, Utf8FromWide(text), Utf8FromWide(caption), type});
  }
  return ::MessageBoxW(static_cast<::HWND>(owner), text, caption, type);
}

}  // namespace win
