// The program's arguments as UTF-8 texts, whatever the platform hands main: the file names the tool works on
// are UTF-8 on every platform.
#pragma once

#include <string>
#include <vector>

namespace qbase_tool {

// The arguments after the program's name.
std::vector<std::string> Utf8Arguments(int argc, char** argv);

}  // namespace qbase_tool
