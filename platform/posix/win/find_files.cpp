// Folder enumeration: FindFirstFileA, FindNextFileA, FindClose.
#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "kernel_object.h"
#include "platform/posix/errno_error.h"
#include "platform/posix/posix_path.h"
#include "platform/win/error.h"
#include "platform/win/files.h"

namespace win {
namespace {

using posix::ErrorFromErrno;

// One open enumeration: it owns the DIR stream, closing it when destroyed, and the name pattern;
// each Next call advances the same stream, so entries come in readdir order and none repeats.
class Find final : public posix::KernelObject {
 public:
  Find(DIR* dir, std::string pattern) : KernelObject(Kind::kFind), dir_(dir), pattern_(std::move(pattern)) {}
  ~Find() override { ::closedir(dir_); }

  // The next matching entry; false with the last error set at the end or on a read failure.
  bool Next(WIN32_FIND_DATAA* data) {
    for (;;) {
      // readdir returns null both at the end and on failure; clearing errno first tells the two
      // apart.
      errno = 0;
      dirent* entry = ::readdir(dir_);
      if (!entry) {
        SetLastError(errno == 0 ? ERROR_NO_MORE_FILES : ErrorFromErrno(errno));
        return false;
      }
      // Matching ignores case, and without FNM_PERIOD a pattern such as "*" also matches "." and
      // "..".
      if (::fnmatch(pattern_.c_str(), entry->d_name, FNM_CASEFOLD) != 0) continue;
      Fill(entry->d_name, posix::AnsiNameOf(entry->d_name), data);
      return true;
    }
  }

 private:
  void Fill(const char* name, const std::string& ansiName, WIN32_FIND_DATAA* data) {
    *data = WIN32_FIND_DATAA{};
    // The record was zeroed just before, so copying at most one byte less than the field keeps a
    // terminator even when a long name is cut.
    std::strncpy(data->cFileName, ansiName.c_str(), sizeof data->cFileName - 1);
    struct stat st {};
    const int dirFd = ::dirfd(dir_);
    // The entry was listed but cannot be examined, for instance after it was removed meanwhile; it
    // is still reported, as a plain file with size 0.
    if (::fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
      data->dwFileAttributes = FILE_ATTRIBUTE_NORMAL;
      return;
    }
    DWORD attributes = 0;
    // A link counts as a folder when its target is one, and its size stays 0.
    if (S_ISLNK(st.st_mode)) {
      attributes |= FILE_ATTRIBUTE_REPARSE_POINT;
      struct stat target {};
      if (::fstatat(dirFd, name, &target, 0) == 0 && S_ISDIR(target.st_mode)) attributes |= FILE_ATTRIBUTE_DIRECTORY;
    } else {
      if (S_ISDIR(st.st_mode)) attributes |= FILE_ATTRIBUTE_DIRECTORY;
      if ((st.st_mode & S_IWUSR) == 0) attributes |= FILE_ATTRIBUTE_READONLY;
      // The size is split into two 32-bit halves: 5368709120 bytes gives high 1 and low
      // 1073741824.
      const auto size = static_cast<std::uint64_t>(st.st_size);
      data->nFileSizeHigh = static_cast<DWORD>(size >> 32);
      data->nFileSizeLow = static_cast<DWORD>(size & 0xFFFFFFFFu);
    }
    data->dwFileAttributes = attributes == 0 ? FILE_ATTRIBUTE_NORMAL : attributes;
  }

  DIR* dir_;
  std::string pattern_;
};

}  // namespace

HANDLE FindFirstFileA(const char* pattern, WIN32_FIND_DATAA* data) {
  if (!pattern || !*pattern || !data) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  // The folder part is a path; the last part is the name pattern.
  const std::string text = posix::Utf8FromAnsi(pattern);
  // Both slash kinds separate. "logs\*.txt" gives folder "logs" and pattern "*.txt"; "*.txt"
  // searches "."; "\x*" keeps the lone leading separator as the folder.
  const std::size_t cut = text.find_last_of("\\/");
  const std::string folder = cut == std::string::npos ? "." : (cut == 0 ? text.substr(0, 1) : text.substr(0, cut));
  const std::string namePattern = cut == std::string::npos ? text : text.substr(cut + 1);
  if (folder.find_first_of("?*") != std::string::npos) {  // wildcards only in the last part
    SetLastError(ERROR_INVALID_NAME);
    return INVALID_HANDLE_VALUE;
  }
  // A pattern ending in a separator, such as "logs\", names no entries.
  if (namePattern.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  DIR* dir = ::opendir(posix::PosixPathOf(folder.c_str()).c_str());
  if (!dir) {
    SetLastError(errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND : ErrorFromErrno(errno));
    return INVALID_HANDLE_VALUE;
  }
  auto* find = new Find(dir, namePattern);
  // The first match is fetched now so that the caller gets it with the handle; running out at once
  // is reported as file not found, and deleting the find closes the folder.
  if (!find->Next(data)) {
    const DWORD error = GetLastError();
    delete find;
    SetLastError(error == ERROR_NO_MORE_FILES ? ERROR_FILE_NOT_FOUND : error);
    return INVALID_HANDLE_VALUE;
  }
  return posix::RegisterObject(find);
}

BOOL FindNextFileA(HANDLE handle, WIN32_FIND_DATAA* data) {
  // Null both for an unknown handle and for one of another kind, so neither can be advanced as a
  // find.
  auto* find = static_cast<Find*>(posix::FindObject(handle, posix::KernelObject::Kind::kFind));
  if (!find || !data) {
    SetLastError(find ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
    return 0;
  }
  return find->Next(data) ? 1 : 0;
}

BOOL FindClose(HANDLE handle) {
  if (posix::CloseObject(handle, posix::KernelObject::Kind::kFind)) return 1;
  SetLastError(ERROR_INVALID_HANDLE);
  return 0;
}

}  // namespace win
