// Paths written as on Windows, found on a POSIX file system.
//
// The system builds paths the Windows way ("folder\\file", names in any letter case). The calls of this port
// that take a path pass it through PosixPathOf first, so such paths work here as they do on Windows.
#pragma once

#include <string>

namespace win {

// The POSIX path of path: '\\' and '/' both separate folders; each part that exists is found without regard to
// letter case (an exact match first, else the first match in the folder's order). From the first part that
// does not exist on, the parts are kept as written, so a file about to be created gets the caller's name.
// A relative path stays relative to the current folder. An empty or null path gives an empty text.
std::string PosixPathOf(const char* path);

}  // namespace win
