/*
 * Gives each test a new, uniquely named folder under the system temporary directory and deletes it
 * with everything inside when the TempFolder ends. Before deleting, it grants the owner full
 * permissions on the whole tree, so read-only files or folders left by a test do not block
 * removal. The free functions write, read and copy files and make folders for tests.
 */
#include "test_common/temp_folder.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace test_common {
namespace fs = std::filesystem;

TempFolder::TempFolder(const std::string& prefix) {
#ifdef _WIN32
  // A new name made here: creating the folder fails when the name is taken, so two tests never share one.
  std::random_device random;
  // Up to 100 random names are tried; create_directory returns false for a name that already
  // exists, so a taken name just moves on to the next attempt.
  for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
    const fs::path candidate = fs::temp_directory_path() / (prefix + std::to_string(random()));
    std::error_code error;
    if (fs::create_directory(candidate, error)) path_ = candidate.string();
  }
  if (path_.empty()) throw std::runtime_error("cannot make a temporary folder for " + prefix);
#else
  // mkdtemp replaces the six X's in place with a unique suffix and creates the folder, so
  // afterwards pattern holds the final path.
  std::string pattern = (fs::temp_directory_path() / (prefix + "XXXXXX")).string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a temporary folder " + pattern);
  path_ = pattern;
#endif
}

TempFolder::~TempFolder() {
  // Permissions are widened first because remove_all cannot delete inside a folder that lacks the
  // owner's write or search rights; errors are ignored so the destructor never throws.
  MakeWritable(path_);
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

void MakeWritable(const fs::path& root) {
  std::error_code ignored;
  fs::permissions(root, fs::perms::owner_all, fs::perm_options::add, ignored);
  for (auto it = fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied, ignored);
       it != fs::recursive_directory_iterator(); it.increment(ignored)) {
    // Symlinks are skipped, so permissions never change on a target that may lie outside the
    // folder.
    if (it->is_symlink(ignored)) continue;
    fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
  }
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream file(path, std::ios::binary);
  file << bytes;
  file.close();
  if (!file) throw std::runtime_error("cannot write " + path);
}

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

void CopyFile(const std::string& from, const std::string& to) {
  fs::copy_file(from, to, fs::copy_options::overwrite_existing);
}

void MakeFolders(const std::string& path) { fs::create_directories(path); }

}  // namespace test_common
