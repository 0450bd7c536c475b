// Text conversions of the Win32 side between the ANSI code page, UTF-16 and UTF-8 (what the port's portable
// structures hold). A text that cannot be converted gives an empty one.
#pragma once

#include <string>

namespace win {
namespace detail {

std::wstring WideFromAnsi(const char* ansi);
std::wstring WideFromUtf8(const std::string& utf8);
std::string Utf8FromWide(const wchar_t* wide);

}  // namespace detail
}  // namespace win
