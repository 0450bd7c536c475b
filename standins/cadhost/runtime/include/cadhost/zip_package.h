// One file out of a zip package (the host's customization files are zip packages): stored or deflated entries,
// found by name through the central directory, checked against their recorded size and CRC-32.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace cadhost {

struct ZipError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The names of the package's entries, in central-directory order. A ZipError saying what is wrong when the
// bytes are no zip package this reader takes (no zip64, no encryption).
std::vector<std::string> ZipEntryNames(const std::string& package);

// The bytes of the entry of that name (exact, case-sensitive). A ZipError when it is missing, larger than
// kMaxZipEntrySize, in a method other than stored or deflate, or damaged.
std::string ZipEntry(const std::string& package, const std::string& name);

constexpr std::size_t kMaxZipEntrySize = 16u << 20;

}  // namespace cadhost
