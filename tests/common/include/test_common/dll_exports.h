// The names a Windows DLL exports, read from its PE export table (what `objdump -p` lists), for tests that
// check a module exports exactly what it must. Windows build only.
#pragma once

#include <set>
#include <string>

namespace test_common {

// The export names of the DLL at `path`, read from the file. Throws std::runtime_error when
// the file is no PE32+ image.
std::set<std::string> DllExportNames(const std::string& path);

}  // namespace test_common
