// The few file-system calls of the library, on every platform with the same meaning. Paths are UTF-8 texts;
// on Windows they go to the system's wide calls. What differs between the platforms is said beside each call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace qbase::files {

struct Status {
  bool exists = false;
  bool regular = false;  // a file, not a folder or a device
  std::uint64_t size = 0;
};

// What is at path, a symbolic link followed.
Status StatusOf(const std::string& path);

// Whether anything at all has this name: a symbolic link counts, whether its target exists or not.
bool NameExists(const std::string& path);

// A file opened for reading, the others who have it open free to go on reading and writing.
class ReadOnlyFile {
 public:
  // Null with *error saying why ("No such file or directory"). With followLink false a symbolic link at path
  // is not opened (on POSIX the open fails, on Windows a reparse point is refused). A folder opens; its Status
  // tells it is not a regular file.
  static std::unique_ptr<ReadOnlyFile> Open(const std::string& path, bool followLink, std::string* error);
  ~ReadOnlyFile();
  ReadOnlyFile(const ReadOnlyFile&) = delete;
  ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

  Status status() const;
  // Reads size bytes at offset; false when the file holds fewer.
  bool ReadAt(std::uint64_t offset, unsigned char* buffer, std::size_t size) const;

 private:
  explicit ReadOnlyFile(std::intptr_t handle) : handle_(handle) {}
  std::intptr_t handle_;  // a file descriptor, or a Windows HANDLE
};

// Removes the file (a link itself, never its target); false when it could not.
bool RemoveFile(const std::string& path);

// True when the file at path (a link followed) was made after `other` (a link not followed) was last written.
// False when either is missing or the file system keeps no birth time. On Windows the birth time is the
// creation time; note that NTFS gives a file made under a name deleted within the last seconds the old file's
// creation time ("tunnelling"), which this check then cannot tell apart from the old file; and Wine keeps no
// creation time (it reports the last write), so there nothing is ever found born later.
bool BornAfterLastWriteOf(const std::string& path, const std::string& other);

// False when writing `bytes` more to the file at path would surely fail: the volume has less room, or (POSIX)
// the file would pass the process's file-size limit. True when that cannot be told.
bool HasRoomFor(const std::string& path, std::uint64_t bytes);

}  // namespace qbase::files
