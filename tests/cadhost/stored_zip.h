// Zip packages for tests, their entries stored (not compressed), so a test can damage chosen bytes.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace cadhost_test {

using ZipEntries = std::vector<std::pair<std::string, std::string>>;  // name, bytes

std::string StoredZip(const ZipEntries& entries);

}  // namespace cadhost_test
