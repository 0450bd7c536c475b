// Text conversions of the Win32 side between the ANSI code page (the system's), UTF-16 and UTF-8 (the one codec,
// platform/unicode/utf16.h), for what the port's portable structures hold, up to a text's first zero. A text
// the code page cannot convert gives an empty one.
#pragma once

#include <string>

namespace win {
namespace detail {

std::wstring WideFromAnsi(const char* ansi);
std::wstring WideFromUtf8(const std::string& utf8);
std::string Utf8FromWide(const wchar_t* wide);

}  // namespace detail
}  // namespace win
