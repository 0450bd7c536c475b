// Files named by the host's paths, with what differs between the platforms behind one interface: on POSIX a
// Windows path is mapped onto the POSIX file system and names are UTF-8; on Windows the path is the system's
// own and is opened by its wide name, so any Unicode name works, not only those of the ANSI code page.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>

#include "platform/win/types.h"

namespace cadhost {

// The file a path given to the host names (a Windows path on both sides), as the platform opens it.
std::string HostFileOf(const std::wstring& path);

// True when file is a regular file; its size in size.
bool IsRegularFile(const std::string& file, std::uint64_t& size);

// Opens file (UTF-8) for reading or for writing from its start, in binary mode.
std::ifstream OpenInputFile(const std::string& file, std::ios::openmode mode = std::ios::binary);
std::ofstream OpenOutputFile(const std::string& file);

// Puts temporary in the place of target in one step, replacing it, so a reader sees the old or the new file,
// never a part. False with the system's reason in error; target then is as it was.
bool MoveFileOver(const std::string& temporary, const std::string& target, std::string& error);
// Removes file; nothing when it is missing.
void RemoveFile(const std::string& file);

// Loads the application library file. Null with the last error set and the loader's reason in error.
win::HMODULE LoadApplicationLibrary(const std::string& file, std::string& error);

}  // namespace cadhost
