#include "qbase_files.h"

#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/posix/posix_path.h"
#include "qbase/product_database.h"
#include "qbase/silencer_dictionary.h"

namespace qbase_test {

ScratchFolder::ScratchFolder() : TempFolder("qbase test \xC3\xA9t\xC3\xA9 ") {}

std::string ScratchFolder::Dictionary() {
  const std::string path = File("Silencer dictionary.ddq");
  std::string error;
  if (!std::filesystem::exists(path) && !qbase::CreateSilencerDictionary(path, &error)) throw std::runtime_error(error);
  return path;
}

std::string ScratchFolder::Database() {
  const std::string path = File("Produkte \xC3\x84\xC3\x96.qpd");
  std::string error;
  if (!std::filesystem::exists(path) && !qbase::ProductDatabase::Create(path, &error)) throw std::runtime_error(error);
  return path;
}

std::string Ansi(const std::string& utf8Path) {
  std::string ansi;
  if (!win::posix::AnsiFromUtf8(utf8Path, &ansi)) throw std::runtime_error("not in the ANSI code page: " + utf8Path);
  return ansi;
}

std::string IntegrityCheck(const std::string& path) {
  sqlite3* db = nullptr;
  std::string result = "cannot open";
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW) {
      result = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    } else {
      result = sqlite3_errmsg(db);
    }
    sqlite3_finalize(stmt);
  }
  sqlite3_close(db);
  return result;
}

long long QueryInt(const std::string& path, const char* sql) {
  sqlite3* db = nullptr;
  long long value = -1;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW) {
      value = sqlite3_column_int64(stmt, 0);
    }
    sqlite3_finalize(stmt);
  }
  sqlite3_close(db);
  return value;
}

}  // namespace qbase_test
