// The check LoadLibraryA makes of a file before the system loader maps it.
#pragma once

#include <string>

namespace win::posix {

enum class LibraryFileCheck {
  kWhole,       // an ELF shared library of this machine holding every byte its headers name
  kUnreadable,  // missing or not readable: the system loader says why
  kDamaged,     // refused: `why` says what is wrong
};

// The loader maps a library's segments from the file as its program headers name them; a segment that
// reaches past the end of a cut-off file is mapped all the same and the first touch of it kills the process
// (SIGBUS), or a cut copy loads and fails later. Windows refuses such a file with ERROR_BAD_EXE_FORMAT; so
// does LoadLibraryA, after this check: the ELF header of this machine's kind (class, byte order, machine,
// shared object), the program headers and every segment's bytes within the file, the section headers and
// every section's bytes too.
LibraryFileCheck CheckLibraryFile(const std::string& posixPath, std::string& why);

}  // namespace win::posix
