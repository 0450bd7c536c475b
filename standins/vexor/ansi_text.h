// Texts between UTF-8 (the model, the wide texts of the server's callers) and the ANSI code page in which the
// product-database library takes names, keys and paths, as every Windows program with narrow texts passes
// them: Windows-1252 on POSIX (the ports' ANSI code page), the process's ANSI code page on Windows.
#pragma once

#include <string>

namespace vexor {

// False (and *ansi untouched) when the text is not UTF-8 or holds a character the code page lacks.
bool AnsiFromUtf8(const std::string& utf8, std::string* ansi);
std::string Utf8FromAnsi(const std::string& ansi);

}  // namespace vexor
