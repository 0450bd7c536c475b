// The export table of a Windows DLL (PE32+), read from the file's bytes: what `objdump -p` lists, on either
// build's host.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace test_common {

struct PeExports {
  std::string error;  // empty when the table was read; else what is wrong with the file
  // Each exported name and whether its address lies in an executable section (a function, not data).
  std::map<std::string, bool> names;
  // Exports reachable by ordinal only (no name): none in a module whose table is given by name.
  std::uint32_t unnamed = 0;
};

// The export table of the PE32+ image in `bytes`. A file without an export directory has an empty table.
PeExports ReadPeExports(const std::string& bytes);

}  // namespace test_common
