// What a test of the host's runtime asks of its own process: whether a library file is mapped, and the
// environment the fixture application reads.
#pragma once

#include <string>

namespace cadhost_test {

// True when the library at path (as the test names it) is mapped into this process.
bool IsLibraryMapped(const std::string& path);

// Sets variable name to value, or removes it when value is null.
void SetVariable(const char* name, const char* value);

}  // namespace cadhost_test
