// Files: CreateFileA, WriteFile, CloseHandle, attributes, DeleteFileA, RemoveDirectoryA.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "kernel_object.h"
#include "platform/win/error.h"
#include "platform/win/files.h"
#include "platform/win/posix_path.h"

namespace win {
namespace {

class File final : public posix::KernelObject {
 public:
  explicit File(int fd) : KernelObject(Kind::kFile), fd_(fd) {}
  ~File() override { ::close(fd_); }
  int fd() const { return fd_; }

 private:
  int fd_;
};

BOOL Fail(DWORD code) {
  SetLastError(code);
  return 0;
}

BOOL FailErrno() { return Fail(ErrorFromErrno(errno)); }

bool IsReadOnly(const struct stat& st) { return (st.st_mode & S_IWUSR) == 0; }

}  // namespace

HANDLE CreateFileA(const char* path, DWORD access, DWORD share, void* security, DWORD disposition,
                   DWORD attributes, HANDLE templateFile) {
  if (!path || !*path || security || templateFile || (access & (GENERIC_READ | GENERIC_WRITE)) == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  int flags = O_CLOEXEC;
  const bool read = access & GENERIC_READ, write = access & GENERIC_WRITE;
  flags |= read && write ? O_RDWR : write ? O_WRONLY : O_RDONLY;
  switch (disposition) {
    case CREATE_NEW: flags |= O_CREAT | O_EXCL; break;
    case CREATE_ALWAYS: flags |= O_CREAT; break;  // truncated below, once the lock is held
    case OPEN_EXISTING: break;
    case OPEN_ALWAYS: flags |= O_CREAT; break;
    case TRUNCATE_EXISTING: break;
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return INVALID_HANDLE_VALUE;
  }
  const std::string posixPath = PosixPathOf(path);
  struct stat st {};
  if (::stat(posixPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
  }
  const mode_t mode = (attributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
  const int fd = ::open(posixPath.c_str(), flags, mode);
  if (fd < 0) {
    SetLastError(errno == EEXIST ? ERROR_FILE_EXISTS : ErrorFromErrno(errno));
    return INVALID_HANDLE_VALUE;
  }
  // No sharing: an exclusive lock; sharing: a shared one, so that an exclusive holder keeps others out.
  if (::flock(fd, (share == 0 ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
    ::close(fd);
    SetLastError(ERROR_SHARING_VIOLATION);
    return INVALID_HANDLE_VALUE;
  }
  struct stat opened {};
  const bool regular = ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode);
  const bool truncate = (disposition == CREATE_ALWAYS || disposition == TRUNCATE_EXISTING) && write && regular;
  if (truncate && ::ftruncate(fd, 0) != 0) {
    const int error = errno;
    ::close(fd);
    SetLastError(ErrorFromErrno(error));
    return INVALID_HANDLE_VALUE;
  }
  return posix::RegisterObject(new File(fd));
}

BOOL WriteFile(HANDLE file, const void* data, DWORD size, DWORD* written, void* overlapped) {
  if (written) *written = 0;
  auto* f = static_cast<File*>(posix::FindObject(file, posix::KernelObject::Kind::kFile));
  if (!f) return Fail(ERROR_INVALID_HANDLE);
  if (overlapped || (!data && size > 0)) return Fail(ERROR_INVALID_PARAMETER);
  const char* bytes = static_cast<const char*>(data);
  DWORD done = 0;
  while (done < size) {
    const ssize_t n = ::write(f->fd(), bytes + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (written) *written = done;
      return Fail(n == 0 || errno == ENOSPC ? ERROR_DISK_FULL : ErrorFromErrno(errno));
    }
    done += static_cast<DWORD>(n);
  }
  if (written) *written = done;
  return 1;
}

BOOL CloseHandle(HANDLE handle) {
  if (posix::CloseHandleObject(handle)) return 1;
  return Fail(ERROR_INVALID_HANDLE);
}

DWORD GetFileAttributesA(const char* path) {
  struct stat st {};
  if (!path || !*path) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_FILE_ATTRIBUTES;
  }
  const std::string posixPath = PosixPathOf(path);
  if (::lstat(posixPath.c_str(), &st) != 0) {
    SetLastError(ErrorFromErrno(errno));
    return INVALID_FILE_ATTRIBUTES;
  }
  DWORD attributes = 0;
  if (S_ISLNK(st.st_mode)) {
    attributes |= FILE_ATTRIBUTE_REPARSE_POINT;
    struct stat target {};
    if (::stat(posixPath.c_str(), &target) == 0 && S_ISDIR(target.st_mode)) attributes |= FILE_ATTRIBUTE_DIRECTORY;
    return attributes;
  }
  if (S_ISDIR(st.st_mode)) attributes |= FILE_ATTRIBUTE_DIRECTORY;
  if (IsReadOnly(st)) attributes |= FILE_ATTRIBUTE_READONLY;
  return attributes == 0 ? FILE_ATTRIBUTE_NORMAL : attributes;
}

BOOL SetFileAttributesA(const char* path, DWORD attributes) {
  if (!path || !*path) return Fail(ERROR_INVALID_PARAMETER);
  const std::string posixPath = PosixPathOf(path);
  struct stat st {};
  if (::lstat(posixPath.c_str(), &st) != 0) return FailErrno();
  if (S_ISLNK(st.st_mode)) return 1;  // a link has no permissions of its own; its target is left alone
  mode_t mode = st.st_mode & 07777;
  mode = (attributes & FILE_ATTRIBUTE_READONLY) ? (mode & ~(S_IWUSR | S_IWGRP | S_IWOTH)) : (mode | S_IWUSR);
  if (::chmod(posixPath.c_str(), mode) != 0) return FailErrno();
  return 1;
}

BOOL DeleteFileA(const char* path) {
  if (!path || !*path) return Fail(ERROR_INVALID_PARAMETER);
  const std::string posixPath = PosixPathOf(path);
  struct stat st {};
  if (::lstat(posixPath.c_str(), &st) != 0) return FailErrno();
  if (S_ISDIR(st.st_mode) || (!S_ISLNK(st.st_mode) && IsReadOnly(st))) return Fail(ERROR_ACCESS_DENIED);
  if (::unlink(posixPath.c_str()) != 0) return FailErrno();
  return 1;
}

BOOL RemoveDirectoryA(const char* path) {
  if (!path || !*path) return Fail(ERROR_INVALID_PARAMETER);
  const std::string posixPath = PosixPathOf(path);
  struct stat st {};
  if (::lstat(posixPath.c_str(), &st) != 0) return FailErrno();
  if (S_ISLNK(st.st_mode)) {
    struct stat target {};
    if (::stat(posixPath.c_str(), &target) != 0 || !S_ISDIR(target.st_mode)) return Fail(ERROR_ACCESS_DENIED);
    if (::unlink(posixPath.c_str()) != 0) return FailErrno();
    return 1;
  }
  if (!S_ISDIR(st.st_mode)) return Fail(ERROR_ACCESS_DENIED);
  if (::rmdir(posixPath.c_str()) != 0)
    return Fail(errno == ENOTEMPTY || errno == EEXIST ? ERROR_DIR_NOT_EMPTY : ErrorFromErrno(errno));
  return 1;
}

}  // namespace win
