// A fresh folder (its name has a blank and non-ASCII letters) holding a silencer dictionary and an empty
// database, removed afterwards; and small file helpers for the tests.
#pragma once

#include <string>

#include "test_common/temp_folder.h"

namespace qbase_test {

class ScratchFolder : public test_common::TempFolder {
 public:
  ScratchFolder();

  // "Silencer dictionary.ddq" and "Produkte ÄÖ.qpd", made on first use.
  std::string Dictionary();
  std::string Database();
};

using test_common::ReadFile;
using test_common::WriteFile;

// The ANSI (Windows-1252) bytes of a UTF-8 path, as callers of the library pass paths. Throws when the code
// page cannot hold the path.
std::string Ansi(const std::string& utf8Path);

// "ok" when SQLite finds the file sound, else its complaint.
std::string IntegrityCheck(const std::string& path);

// The single integer a query gives on the file, or -1.
long long QueryInt(const std::string& path, const char* sql);

}  // namespace qbase_test
