/*
 * Implements the test helpers: a scratch folder under a random name with a blank and non-ASCII
 * letters, whose dictionary and database are created on first request, plus UTF-8 file helpers, a
 * UTF-8 to ANSI path conversion, and two direct SQLite probes. Every path passes through Path, so
 * the same UTF-8 bytes name the same file on every platform. The destructor restores permissions,
 * then removes the whole tree.
 */
#include "qbase_files.h"

#include <sqlite3.h>

#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "qbase/product_database.h"
#include "qbase/silencer_dictionary.h"
#include "platform/win/codepage.h"
#include "test_common/temp_folder.h"

namespace qbase_test {
namespace fs = std::filesystem;

// u8path reads the bytes as UTF-8; on Windows a plain std::string path would be read in the ANSI
// code page instead.
fs::path Path(const std::string& utf8Path) { return fs::u8path(utf8Path); }

ScratchFolder::ScratchFolder() {
  // A new name made here: creating the folder fails when the name is taken, so two tests never share one.
  std::random_device random;
  // Up to 100 random names are tried; the loop ends at the first directory actually created, since
  // path_ is then no longer empty.
  for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
    const fs::path candidate = fs::temp_directory_path() / Path("qbase test \xC3\xA9t\xC3\xA9 " + std::to_string(random()));
    std::error_code error;
    if (fs::create_directory(candidate, error)) path_ = candidate.u8string();
  }
  if (path_.empty()) throw std::runtime_error("cannot make a scratch folder");
}

ScratchFolder::~ScratchFolder() {
  // Permissions are restored before removal, and errors go to `ignored` so the destructor never
  // throws.
  test_common::MakeWritable(Path(path_));
  std::error_code ignored;
  fs::remove_all(Path(path_), ignored);
}

std::string ScratchFolder::Dictionary() {
  const std::string path = File("Silencer dictionary.ddq");
  std::string error;
  // Created only when absent, so repeated calls return the same file with whatever earlier steps
  // wrote into it.
  if (!Exists(path) && !qbase::CreateSilencerDictionary(path, &error)) throw std::runtime_error(error);
  return path;
}

std::string ScratchFolder::Database() {
  const std::string path = File("Produkte \xC3\x84\xC3\x96.qpd");
  std::string error;
  if (!Exists(path) && !qbase::ProductDatabase::Create(path, &error)) throw std::runtime_error(error);
  return path;
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream file(Path(path), std::ios::binary);
  file << bytes;
  file.close();
  if (!file) throw std::runtime_error("cannot write " + path);
}

std::string ReadFile(const std::string& path) {
  std::ifstream file(Path(path), std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

bool Exists(const std::string& path) {
  std::error_code ignored;
  // symlink_status rather than status, so a dangling symlink still counts as something by that
  // name.
  return fs::exists(fs::symlink_status(Path(path), ignored));
}

void RemoveFile(const std::string& path) { fs::remove(Path(path)); }

void RenameFile(const std::string& from, const std::string& to) { fs::rename(Path(from), Path(to)); }

std::string Ansi(const std::string& utf8Path) {
  // Through the win port's code pages, on each platform the one the library's own conversion uses.
  const int wideLength = win::MultiByteToWideChar(win::CP_UTF8, win::MB_ERR_INVALID_CHARS, utf8Path.c_str(), -1,
                                                  nullptr, 0);
  // With length -1 the count includes the terminator; invalid UTF-8 gives 0 and the string stays
  // empty.
  std::wstring wide(wideLength > 0 ? static_cast<std::size_t>(wideLength) : 0, L'\0');
  win::BOOL lossy = 0;
  int length = 0;
  if (wideLength > 0 &&
      win::MultiByteToWideChar(win::CP_UTF8, win::MB_ERR_INVALID_CHARS, utf8Path.c_str(), -1, wide.data(), wideLength) > 0) {
    length = win::WideCharToMultiByte(win::CP_ACP, 0, wide.c_str(), -1, nullptr, 0, nullptr, &lossy);
  }
  // A failed conversion and a lossy one both throw, so no path reaches the library with
  // substituted characters.
  if (length <= 0 || lossy) throw std::runtime_error("not in the ANSI code page: " + utf8Path);
  std::string ansi(static_cast<std::size_t>(length), '\0');
  win::WideCharToMultiByte(win::CP_ACP, 0, wide.c_str(), -1, ansi.data(), length, nullptr, nullptr);
  ansi.pop_back();  // the terminator
  return ansi;
}

std::string IntegrityCheck(const std::string& path) {
  sqlite3* db = nullptr;
  // Stays "cannot open" only when opening fails; a prepare or step failure reports SQLite's own
  // message.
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
  // Runs even when opening failed, since sqlite3_open_v2 can still return a handle that must be
  // released.
  sqlite3_close(db);
  return result;
}

long long QueryInt(const std::string& path, const char* sql) {
  sqlite3* db = nullptr;
  // -1 covers an open failure, a failed query and no row alike.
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
