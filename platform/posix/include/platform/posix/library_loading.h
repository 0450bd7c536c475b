// Loading a library by its POSIX path, for hosts that are given wide (any Unicode) paths and so must not go
// through the ANSI code page of LoadLibraryA.
#pragma once

#include <string>

#include "platform/win/types.h"

namespace win::posix {

// LoadLibraryA's work on a path already found on the file system (see PosixPathOf): the same handle table,
// counts and last error.
HMODULE LoadLibraryAtPosixPath(const std::string& posixPath);

}  // namespace win::posix
