// A fresh folder (its name has a blank and non-ASCII letters) holding a silencer dictionary and an empty
// database, removed afterwards; and small file helpers for the tests. Paths are UTF-8 texts on every platform,
// as the library's core takes them (on Windows the narrow C library calls would read them as ANSI).
#pragma once

#include <filesystem>
#include <string>

namespace qbase_test {

// The file-system path of a UTF-8 path.
std::filesystem::path Path(const std::string& utf8Path);

class ScratchFolder {
 public:
  ScratchFolder();  // throws std::runtime_error when it cannot be made
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

  // "Silencer dictionary.ddq" and "Produkte ÄÖ.qpd", made on first use.
  std::string Dictionary();
  std::string Database();

 private:
  std::string path_;
};

// Each throws std::runtime_error when it cannot do its work.
void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);  // "" for a file that does not exist
bool Exists(const std::string& path);           // anything by that name
void RemoveFile(const std::string& path);
void RenameFile(const std::string& from, const std::string& to);

// The ANSI (Windows-1252) bytes of a UTF-8 path, as callers of the library pass paths. Throws when the code
// page cannot hold the path.
std::string Ansi(const std::string& utf8Path);

// "ok" when SQLite finds the file sound, else its complaint.
std::string IntegrityCheck(const std::string& path);

// The single integer a query gives on the file, or -1.
long long QueryInt(const std::string& path, const char* sql);

}  // namespace qbase_test
