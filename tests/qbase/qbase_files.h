// A fresh folder (its name has a blank and non-ASCII letters) holding a silencer dictionary and an empty
// database, removed afterwards; and small file helpers for the tests.
#pragma once

#include <string>

namespace qbase_test {

class ScratchFolder {
 public:
  ScratchFolder();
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

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);

// "ok" when SQLite finds the file sound, else its complaint.
std::string IntegrityCheck(const std::string& path);

// The single integer a query gives on the file, or -1.
long long QueryInt(const std::string& path, const char* sql);

}  // namespace qbase_test
