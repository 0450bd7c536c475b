// Paths between the ANSI code page (Windows-1252) of the port's narrow calls and the file system's UTF-8.
#pragma once

#include <string>

namespace win::posix {

// The file system path of an ANSI path: converted to UTF-8, then found as PosixPathOf finds it.
std::string FileSystemPathOfAnsi(const char* ansiPath);
// An ANSI text of a UTF-8 path the file system gave; characters Windows-1252 lacks become '?'.
std::string AnsiOfFileSystemPath(const std::string& utf8Path);

}  // namespace win::posix
