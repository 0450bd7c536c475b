/*
 * Builds absolute paths by joining a subpath to the folder that the BRONDEL_SOURCE_DIR or
 * BRONDEL_BINARY_DIR macro names; the compile must define both, and nothing checks that the result
 * exists.
 */
#include "test_common/paths.h"

namespace test_common {

std::string SourcePath(const std::string& relative) { return std::string(BRONDEL_SOURCE_DIR) + "/" + relative; }
std::string BinaryPath(const std::string& relative) { return std::string(BRONDEL_BINARY_DIR) + "/" + relative; }
std::string SamplePath(const std::string& name) { return SourcePath("samples/" + name); }
std::string ProgramPath(const std::string& name) { return BinaryPath("bin/" + name); }
std::string LibraryPath(const std::string& name) { return BinaryPath("lib/" + name); }
std::string DeployPath(const std::string& name) { return BinaryPath("deploy/" + name); }

}  // namespace test_common
