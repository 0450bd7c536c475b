// Files and folders: create, read and write files, read and change attributes, delete files and folders, and
// enumerate a folder. Paths and names are texts of the ANSI code page (Windows-1252), '\\' or '/' separated,
// found without regard to letter case. A name on disk that the code page cannot hold is listed by the find
// calls with '?' for each character it lacks, as the platform lists it; since '?' and '*' are in no file
// name, a path holding them fails with ERROR_INVALID_NAME and so never names another file.
//
// What the POSIX implementation keeps of the platform's behaviour:
// - A file without write permission for its owner is read-only: DeleteFileA refuses it (access denied)
//   until SetFileAttributesA clears FILE_ATTRIBUTE_READONLY.
// - A symbolic link is reported with FILE_ATTRIBUTE_REPARSE_POINT (and FILE_ATTRIBUTE_DIRECTORY when it
//   points at a folder). Deleting or removing a link removes the link, never what it points to, and
//   SetFileAttributesA on a link changes nothing.
// - Share mode 0 ("no sharing") takes an exclusive lock on the file that other CreateFileA calls, in this
//   process or another, respect: they fail with ERROR_SHARING_VIOLATION while it is held.
// Every call that fails sets the thread's last error.
#pragma once

#include "platform/win/types.h"

namespace win {

inline const HANDLE INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-1));
inline constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFFu;
inline constexpr DWORD INVALID_FILE_SIZE = 0xFFFFFFFFu;

inline constexpr DWORD GENERIC_READ = 0x80000000u;
inline constexpr DWORD GENERIC_WRITE = 0x40000000u;
inline constexpr DWORD FILE_APPEND_DATA = 0x0004;  // write access where every write goes to the end
inline constexpr DWORD FILE_SHARE_READ = 0x1;
inline constexpr DWORD FILE_SHARE_WRITE = 0x2;

inline constexpr DWORD CREATE_NEW = 1;
inline constexpr DWORD CREATE_ALWAYS = 2;
inline constexpr DWORD OPEN_EXISTING = 3;
inline constexpr DWORD OPEN_ALWAYS = 4;
inline constexpr DWORD TRUNCATE_EXISTING = 5;

inline constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x1;
inline constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
inline constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
inline constexpr DWORD FILE_ATTRIBUTE_REPARSE_POINT = 0x400;

// Error codes of these calls beyond those of error.h.
inline constexpr DWORD ERROR_NO_MORE_FILES = 18;
inline constexpr DWORD ERROR_SHARING_VIOLATION = 32;
inline constexpr DWORD ERROR_DISK_FULL = 112;
inline constexpr DWORD ERROR_DIR_NOT_EMPTY = 145;

// Opens or creates a file. `access`: GENERIC_READ and/or GENERIC_WRITE or FILE_APPEND_DATA. `share`: 0 for an exclusive lock
// (see above), else shared. `security` and `templateFile` must be null. `disposition`: one of the five
// above. `attributes`: FILE_ATTRIBUTE_NORMAL, or FILE_ATTRIBUTE_READONLY for a new read-only file.
// INVALID_HANDLE_VALUE on failure (a folder, a missing folder, no permission, a sharing violation).
HANDLE CreateFileA(const char* path, DWORD access, DWORD share, void* security, DWORD disposition,
                   DWORD attributes, HANDLE templateFile);

// Writes `size` bytes at the file position (at the end with FILE_APPEND_DATA). `written` receives how many
// the file took, also when the call fails part-way (disk full: ERROR_DISK_FULL); a handle opened without
// write access fails with ERROR_ACCESS_DENIED. As on the platform, written data may be held in memory and
// reach the disk later: a failure found then makes the next WriteFile, FlushFileBuffers or CloseHandle of
// the handle fail with it (the handle stays failed). `overlapped` must be null.
BOOL WriteFile(HANDLE file, const void* data, DWORD size, DWORD* written, void* overlapped);

// Reads up to `size` bytes from the file position into `buffer`; fewer only at the end of the file, where
// the call succeeds with *read 0. ERROR_ACCESS_DENIED without read access. `overlapped` must be null.
BOOL ReadFile(HANDLE file, void* buffer, DWORD size, DWORD* read, void* overlapped);

// The file's size in bytes, written data included: the low 32 bits returned, the high 32 bits in *high
// when given. INVALID_FILE_SIZE with the last error set on failure (when `high` is given, a size whose low
// part is 0xFFFFFFFF is told apart by GetLastError() == ERROR_SUCCESS).
DWORD GetFileSize(HANDLE file, DWORD* high);

// Writes everything held for the file to the disk and commits it. FALSE with the last error when that fails.
BOOL FlushFileBuffers(HANDLE file);

// Closes a handle of this port: a file, a process or a thread (a find handle is closed with its own call, see
// FindClose). Closing a process handle does not end the process. Closing a file first writes what is held
// for it: when that fails the handle is closed all the same and FALSE returned
// with the error (ERROR_DISK_FULL, ...), so a caller that checks the result never takes a cut file as whole.
BOOL CloseHandle(HANDLE handle);

// The attributes of a file or folder (a link's own, not its target's); INVALID_FILE_ATTRIBUTES when it
// does not exist.
DWORD GetFileAttributesA(const char* path);
// Only FILE_ATTRIBUTE_READONLY has an effect here: set, it removes every write permission; cleared, it
// gives the owner write permission.
BOOL SetFileAttributesA(const char* path, DWORD attributes);

// Deletes a file (or a link). Fails for a folder and for a read-only file.
BOOL DeleteFileA(const char* path);
// Removes an empty folder, or a link to a folder.
BOOL RemoveDirectoryA(const char* path);

struct WIN32_FIND_DATAA {
  DWORD dwFileAttributes = 0;
  DWORD nFileSizeHigh = 0;
  DWORD nFileSizeLow = 0;
  char cFileName[MAX_PATH] = {};
};

// Enumerates the entries of a folder whose names match the last part of `pattern` ('*' any run of
// characters, '?' one character, letter case ignored), "." and ".." included as the platform gives them.
// FindFirstFileA fails with ERROR_FILE_NOT_FOUND when nothing matches and ERROR_PATH_NOT_FOUND when the
// folder is not there. FindNextFileA fails with ERROR_NO_MORE_FILES at the end, or with the reason when
// reading the folder failed.
HANDLE FindFirstFileA(const char* pattern, WIN32_FIND_DATAA* data);
BOOL FindNextFileA(HANDLE find, WIN32_FIND_DATAA* data);
BOOL FindClose(HANDLE find);

}  // namespace win
