// Deflated zip entries in a build without zlib (a Windows build on a machine without zlib for mingw-w64): the
// package is refused with the reason, stored entries still read.
#include "cadhost/zip_package.h"
#include "inflate.h"

namespace cadhost {

std::string InflateEntry(const std::string&, std::size_t, const std::string& name) {
  throw ZipError(name + " is deflated, and this build of the host has no zlib to inflate it");
}

}  // namespace cadhost
