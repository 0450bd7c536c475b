// Files: CreateFileA, ReadFile, WriteFile, GetFileSize, FlushFileBuffers, CloseHandle, attributes,
// DeleteFileA, RemoveDirectoryA.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>

#include "kernel_object.h"
#include "platform/posix/errno_error.h"
#include "platform/posix/posix_path.h"
#include "platform/win/error.h"
#include "platform/win/files.h"

namespace win {
namespace {

using posix::ErrorFromErrno;

// Writes of a small size are gathered here and reach the file in large blocks, as the platform's file cache
// gathers them: a download written a kilobyte at a time then costs few system calls. A failure found when
// the gathered bytes are written sticks to the handle (see files.h).
constexpr std::size_t kGatherBytes = 64 * 1024;

DWORD WriteError(int error) { return error == ENOSPC || error == EFBIG ? ERROR_DISK_FULL : ErrorFromErrno(error); }

class File final : public posix::KernelObject {
 public:
  File(int fd, bool canRead, bool canWrite) : KernelObject(Kind::kFile), fd_(fd), canRead_(canRead), canWrite_(canWrite) {}
  ~File() override { Close(); }

  // How many of the `size` bytes the file took; the error code when it failed (0 when not).
  DWORD Write(const char* bytes, DWORD size, DWORD* taken) {
    std::lock_guard<std::mutex> lock(mutex_);
    *taken = 0;
    if (!canWrite_) return ERROR_ACCESS_DENIED;
    if (failure_ != 0) return failure_;
    if (size > kGatherBytes - gathered_) {
      if (const DWORD error = FlushLocked()) return error;
    }
    if (size < kGatherBytes) {
      if (!gather_) gather_.reset(new char[kGatherBytes]);
      std::memcpy(gather_.get() + gathered_, bytes, size);
      gathered_ += size;
      *taken = size;
      return 0;
    }
    std::size_t done = 0;
    const DWORD error = WriteAll(bytes, size, &done);
    *taken = static_cast<DWORD>(done);
    return Stick(error);
  }

  DWORD Read(char* buffer, DWORD size, DWORD* read) {
    std::lock_guard<std::mutex> lock(mutex_);
    *read = 0;
    if (!canRead_) return ERROR_ACCESS_DENIED;
    if (const DWORD error = FlushLocked()) return error;  // reads see what was written before them
    while (*read < size) {
      const ssize_t n = ::read(fd_, buffer + *read, size - *read);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return ErrorFromErrno(errno);
      if (n == 0) break;
      *read += static_cast<DWORD>(n);
    }
    return 0;
  }

  DWORD Size(std::uint64_t* size) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (const DWORD error = FlushLocked()) return error;
    struct stat st {};
    if (::fstat(fd_, &st) != 0) return ErrorFromErrno(errno);
    *size = static_cast<std::uint64_t>(st.st_size);
    return 0;
  }

  DWORD Commit() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (const DWORD error = FlushLocked()) return error;
    if (::fsync(fd_) != 0) return ErrorFromErrno(errno);
    return 0;
  }

  // Writes what is gathered and closes the file; the handle's failure, or the close's.
  DWORD Close() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (fd_ < 0) return 0;
    const DWORD error = FlushLocked();
    const int closed = ::close(fd_);
    const int closeError = errno;
    fd_ = -1;
    if (error != 0) return error;
    return closed != 0 && closeError != EINTR ? WriteError(closeError) : 0;
  }

  // Writes what is gathered; the handle's failure when that fails now or failed before.
  DWORD Flush() {
    std::lock_guard<std::mutex> lock(mutex_);
    return FlushLocked();
  }

 private:
  DWORD WriteAll(const char* bytes, std::size_t size, std::size_t* done) {
    while (*done < size) {
      const ssize_t n = ::write(fd_, bytes + *done, size - *done);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return WriteError(errno);
      if (n == 0) return ERROR_DISK_FULL;
      *done += static_cast<std::size_t>(n);
    }
    return 0;
  }

  DWORD FlushLocked() {
    if (failure_ != 0 || gathered_ == 0) return failure_;
    std::size_t done = 0;
    const DWORD error = WriteAll(gather_.get(), gathered_, &done);
    gathered_ = 0;
    return Stick(error);
  }

  DWORD Stick(DWORD error) {
    if (error != 0) failure_ = error;
    return error;
  }

  int fd_;
  bool canRead_, canWrite_;
  std::mutex mutex_;
  std::unique_ptr<char[]> gather_;
  std::size_t gathered_ = 0;
  DWORD failure_ = 0;
};

// What is still gathered reaches the file when the process ends without closing it, as with the platform.
void FlushAtExit() {
  posix::ForEachObject(posix::KernelObject::Kind::kFile, [](posix::KernelObject* object) {
    static_cast<File*>(object)->Flush();
  });
}

File* FindFile(HANDLE handle) { return static_cast<File*>(posix::FindObject(handle, posix::KernelObject::Kind::kFile)); }

BOOL Fail(DWORD code) {
  SetLastError(code);
  return 0;
}

BOOL FailErrno() { return Fail(ErrorFromErrno(errno)); }

bool IsReadOnly(const struct stat& st) { return (st.st_mode & S_IWUSR) == 0; }

}  // namespace

HANDLE CreateFileA(const char* path, DWORD access, DWORD share, void* security, DWORD disposition,
                   DWORD attributes, HANDLE templateFile) {
  if (!path || !*path || security || templateFile || (access & (GENERIC_READ | GENERIC_WRITE | FILE_APPEND_DATA)) == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  int flags = O_CLOEXEC;
  const bool append = (access & FILE_APPEND_DATA) != 0 && (access & GENERIC_WRITE) == 0;
  const bool read = access & GENERIC_READ, write = (access & GENERIC_WRITE) || append;
  flags |= read && write ? O_RDWR : write ? O_WRONLY : O_RDONLY;
  if (append) flags |= O_APPEND;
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
  const std::string posixPath = posix::PosixPathOfAnsi(path);
  if (posixPath.empty()) {
    SetLastError(ERROR_INVALID_NAME);
    return INVALID_HANDLE_VALUE;
  }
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
  static const bool flushAtExit = std::atexit(FlushAtExit) == 0;
  (void)flushAtExit;
  return posix::RegisterObject(new File(fd, read, write));
}

BOOL WriteFile(HANDLE file, const void* data, DWORD size, DWORD* written, void* overlapped) {
  if (written) *written = 0;
  File* f = FindFile(file);
  if (!f) return Fail(ERROR_INVALID_HANDLE);
  if (overlapped || (!data && size > 0)) return Fail(ERROR_INVALID_PARAMETER);
  DWORD taken = 0;
  const DWORD error = f->Write(static_cast<const char*>(data), size, &taken);
  if (written) *written = taken;
  return error == 0 ? 1 : Fail(error);
}

BOOL ReadFile(HANDLE file, void* buffer, DWORD size, DWORD* read, void* overlapped) {
  if (read) *read = 0;
  File* f = FindFile(file);
  if (!f) return Fail(ERROR_INVALID_HANDLE);
  if (overlapped || !read || (!buffer && size > 0)) return Fail(ERROR_INVALID_PARAMETER);
  const DWORD error = f->Read(static_cast<char*>(buffer), size, read);
  return error == 0 ? 1 : Fail(error);
}

DWORD GetFileSize(HANDLE file, DWORD* high) {
  File* f = FindFile(file);
  std::uint64_t size = 0;
  const DWORD error = f ? f->Size(&size) : ERROR_INVALID_HANDLE;
  if (error != 0) {
    SetLastError(error);
    return INVALID_FILE_SIZE;
  }
  if (high) *high = static_cast<DWORD>(size >> 32);
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(size & 0xFFFFFFFFu);
}

BOOL FlushFileBuffers(HANDLE file) {
  File* f = FindFile(file);
  if (!f) return Fail(ERROR_INVALID_HANDLE);
  const DWORD error = f->Commit();
  return error == 0 ? 1 : Fail(error);
}

BOOL CloseHandle(HANDLE handle) {
  // A file first writes out what it holds: a failure then is the close's result, the handle goes all the same.
  if (File* f = FindFile(handle)) {
    const DWORD error = f->Close();
    posix::CloseObject(handle, posix::KernelObject::Kind::kFile);
    return error == 0 ? 1 : Fail(error);
  }
  if (posix::CloseHandleObject(handle)) return 1;
  return Fail(ERROR_INVALID_HANDLE);
}

DWORD GetFileAttributesA(const char* path) {
  struct stat st {};
  if (!path || !*path) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_FILE_ATTRIBUTES;
  }
  const std::string posixPath = posix::PosixPathOfAnsi(path);
  if (posixPath.empty()) {
    SetLastError(ERROR_INVALID_NAME);
    return INVALID_FILE_ATTRIBUTES;
  }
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
  const std::string posixPath = posix::PosixPathOfAnsi(path);
  if (posixPath.empty()) return Fail(ERROR_INVALID_NAME);
  struct stat st {};
  if (::lstat(posixPath.c_str(), &st) != 0) return FailErrno();
  if (S_ISLNK(st.st_mode)) return 1;  // a link has no permissions of its own; its target is left alone
  // Windows keeps the read-only attribute of a folder only as a mark for the shell and does not honour it: what
  // is in the folder can still be made and removed. Taking the folder's write permission would forbid that.
  if (S_ISDIR(st.st_mode)) return 1;
  mode_t mode = st.st_mode & 07777;
  mode = (attributes & FILE_ATTRIBUTE_READONLY) ? (mode & ~(S_IWUSR | S_IWGRP | S_IWOTH)) : (mode | S_IWUSR);
  if (::chmod(posixPath.c_str(), mode) != 0) return FailErrno();
  return 1;
}

BOOL DeleteFileA(const char* path) {
  if (!path || !*path) return Fail(ERROR_INVALID_PARAMETER);
  const std::string posixPath = posix::PosixPathOfAnsi(path);
  if (posixPath.empty()) return Fail(ERROR_INVALID_NAME);
  struct stat st {};
  if (::lstat(posixPath.c_str(), &st) != 0) return FailErrno();
  if (S_ISDIR(st.st_mode) || (!S_ISLNK(st.st_mode) && IsReadOnly(st))) return Fail(ERROR_ACCESS_DENIED);
  if (::unlink(posixPath.c_str()) != 0) return FailErrno();
  return 1;
}

BOOL RemoveDirectoryA(const char* path) {
  if (!path || !*path) return Fail(ERROR_INVALID_PARAMETER);
  const std::string posixPath = posix::PosixPathOfAnsi(path);
  if (posixPath.empty()) return Fail(ERROR_INVALID_NAME);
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
