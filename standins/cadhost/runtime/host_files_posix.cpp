// Host files on POSIX: Windows paths mapped onto the POSIX file system, names in UTF-8.
#include "host_files.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "cadhost/names.h"
#include "platform/posix/library_loading.h"
#include "platform/posix/posix_path.h"
#include "platform/win/library.h"

namespace cadhost {

// The wide path goes to UTF-8 and then to PosixPathOf for its place on the POSIX file system.
std::string HostFileOf(const std::wstring& path) { return win::posix::PosixPathOf(Utf8FromWide(path).c_str()); }

bool IsRegularFile(const std::string& file, std::uint64_t& size) {
  struct stat info;
  // stat follows symbolic links, so a link to a regular file counts. size is written only on
  // success.
  if (::stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  size = static_cast<std::uint64_t>(info.st_size);
  return true;
}

std::ifstream OpenInputFile(const std::string& file, std::ios::openmode mode) {
  // Binary mode is added to whatever mode the caller passes.
  return std::ifstream(file, mode | std::ios::binary);
}

std::ofstream OpenOutputFile(const std::string& file) {
  return std::ofstream(file, std::ios::binary | std::ios::trunc);
}

bool MoveFileOver(const std::string& temporary, const std::string& target, std::string& error) {
  // rename replaces an existing target in one step within one file system. On failure, errno's
  // text is kept in error.
  if (std::rename(temporary.c_str(), target.c_str()) == 0) return true;
  error = std::strerror(errno);
  return false;
}

// remove's result is ignored, so a missing file is no error.
void RemoveFile(const std::string& file) { std::remove(file.c_str()); }

win::HMODULE LoadApplicationLibrary(const std::string& file, std::string& error) {
  win::HMODULE module = win::posix::LoadLibraryAtPosixPath(file);
  // error is written only when loading fails.
  if (module == nullptr) error = win::LastLoadLibraryErrorText();
  return module;
}

}  // namespace cadhost
