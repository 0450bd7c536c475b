// Paths as callers of the library pass them: Windows paths in the ANSI code page (Windows-1252), either
// separator, any letter case. The library's files work on UTF-8 paths of the file system.
#pragma once

#include <string>

namespace qbase {

// The file system's path (UTF-8), or "" for a path that cannot name a file (empty, or holding a wildcard).
// On POSIX each existing part is found without regard to letter case, as on Windows; on Windows the system
// does that itself.
std::string FileSystemPathOfAnsi(const char* ansiPath);

// The ANSI text as UTF-8, for messages.
std::string Utf8OfAnsi(const char* ansi);

}  // namespace qbase
