// The export table of a PE file (a Windows DLL or program), read from its bytes on any platform: what
// `objdump -p` lists under "[Ordinal/Name Pointer] Table", for the tests that check a module exports exactly
// its API.
#pragma once

#include <string>
#include <vector>

namespace test_common {

struct PeExports {
  std::string error;               // "" when the file was read; else why it is not a PE file with exports
  bool is64 = false;               // PE32+
  std::string dllName;             // the name the export directory gives itself
  std::vector<std::string> names;  // the exported names, in the table's (sorted) order
  unsigned ordinalsWithoutName = 0;  // exports reachable by ordinal only
};

// Reads the file at path (a path std::filesystem takes as UTF-8 on every platform).
PeExports ReadPeExports(const std::string& path);

}  // namespace test_common
