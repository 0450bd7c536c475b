// Where the tests find the source tree's samples and the build's programs, modules and deployment folder.
#pragma once

#include <string>

namespace test_common {

std::string SourcePath(const std::string& relative);  // <source tree>/relative
std::string BinaryPath(const std::string& relative);  // <build folder>/relative
std::string SamplePath(const std::string& name);      // <source tree>/samples/name
std::string ProgramPath(const std::string& name);     // <build folder>/bin/name
std::string LibraryPath(const std::string& name);     // <build folder>/lib/name
std::string DeployPath(const std::string& name);      // <build folder>/deploy/name

}  // namespace test_common
