// A fresh folder for one test, removed with everything in it at the end, and small file helpers.
#pragma once

#include <filesystem>
#include <string>

namespace test_common {

class TempFolder {
 public:
  // A new empty folder "<prefix>XXXXXX" in the system's temporary folder; the prefix may hold blanks and
  // non-ASCII letters. Throws std::runtime_error when it cannot be made.
  explicit TempFolder(const std::string& prefix = "brondel_test_");
  // Removes the folder and everything in it, also what a test made read-only.
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Each throws std::runtime_error when it cannot do its work.
void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);  // "" for a file that does not exist
void CopyFile(const std::string& from, const std::string& to);
void MakeFolders(const std::string& path);

// Gives the owner full access to the folder and everything in it again (tests make files and folders
// read-only to provoke failures), so that it can be removed. Never throws.
void MakeWritable(const std::filesystem::path& root);

}  // namespace test_common
