/*
 * Hands each process one scratch folder, made on the first call to ScratchFolder with mkdtemp
 * under TMPDIR (or /tmp) and removed with everything in it when static objects are destroyed at
 * exit. WriteBytes and ReadBytes move whole files in binary mode, and RemoveTree deletes a file or
 * folder tree bottom up.
 */
#include "fuzz_files.h"

#include <ftw.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace fuzz {
namespace {

// The nftw callback; a nonzero result from remove stops the walk early.
int RemoveEntry(const char* path, const struct stat*, int, struct FTW*) { return ::remove(path); }

struct Scratch {
  std::string folder;
  Scratch() {
    const char* tmp = getenv("TMPDIR");
    // mkdtemp swaps the six X's in place for a unique name, so the pattern must end with them; an
    // empty TMPDIR counts as unset.
    std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/brondel_fuzz_XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
      std::perror("brondel fuzz: scratch folder");
      std::abort();
    }
    folder = pattern;
  }
  ~Scratch() { RemoveTree(folder); }
};

}  // namespace

const std::string& ScratchFolder() {
  // A function-local static is built on the first call only, and the destructor then runs at
  // normal exit.
  static Scratch scratch;
  return scratch.folder;
}

bool WriteBytes(const std::string& path, const std::uint8_t* data, std::size_t size) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  file.close();
  // The stream's state after close covers failures of open, write and the final flush.
  return static_cast<bool>(file);
}

bool WriteBytes(const std::string& path, const std::string& bytes) {
  return WriteBytes(path, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

std::string ReadBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  // A file that cannot be opened gives the same empty string as an empty file.
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void RemoveTree(const std::string& path) {
  // FTW_DEPTH removes a folder's contents before the folder; FTW_PHYS removes symbolic links
  // themselves, not their targets.
  if (!path.empty()) nftw(path.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
}

}  // namespace fuzz
