// Name comparison of the host: commands, groups, services and applications are named without regard to case.
#pragma once

#include <string>

namespace cadhost {

// Upper-case form of a name (ASCII letters and the letters of the Latin-1 range).
std::wstring UpperName(const std::wstring& name);
bool SameName(const std::wstring& a, const std::wstring& b);

// Conversions between the UTF-8 of the command line and the host's wide texts.
std::wstring WideFromUtf8(const std::string& text);
std::string Utf8FromWide(const std::wstring& text);

}  // namespace cadhost
