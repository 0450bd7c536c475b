// What the fuzz targets share: a scratch folder of their own for the files a run writes, removed at exit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

// The process's scratch folder (made on first use under TMPDIR, removed with its contents at exit).
const std::string& ScratchFolder();
// Writes the bytes to the file (replacing it); false when it could not be written.
bool WriteBytes(const std::string& path, const std::uint8_t* data, std::size_t size);
bool WriteBytes(const std::string& path, const std::string& bytes);
std::string ReadBytes(const std::string& path);
// Removes the file or folder tree; nothing when it is not there.
void RemoveTree(const std::string& path);

}  // namespace fuzz
