// The libraries shipped beside the plug-in as Windows builds them: Qbase640.dll exports exactly its C API and
// Vivev640.dll its one function, nothing of the C++ inside them (mingw would export every symbol without their
// .def files), each carries its version resource, and a program that loads them finds every export.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "platform/win/library.h"
#include "platform/win/version.h"
#include "test_common/paths.h"
#include "test_common/pe_exports.h"

namespace {

// The product version of a file as "a.b.c.d", or "" when it has none.
std::string ProductVersion(const std::string& file) {
  win::DWORD handle = 0;
  const win::DWORD size = win::GetFileVersionInfoSizeA(file.c_str(), &handle);
  if (size == 0) return "";
  std::string data(size, '\0');
  void* value = nullptr;
  win::UINT length = 0;
  if (!win::GetFileVersionInfoA(file.c_str(), 0, size, data.data()) ||
      !win::VerQueryValueA(data.data(), "\\", &value, &length) || length < sizeof(win::VS_FIXEDFILEINFO)) {
    return "";
  }
  const auto* info = static_cast<const win::VS_FIXEDFILEINFO*>(value);
  return std::to_string(info->dwProductVersionMS >> 16) + "." + std::to_string(info->dwProductVersionMS & 0xFFFF) +
         "." + std::to_string(info->dwProductVersionLS >> 16) + "." + std::to_string(info->dwProductVersionLS & 0xFFFF);
}

TEST(DeployedLibraries, ExportExactlyTheirApiAndCarryTheirVersion) {
  struct Case {
    const char* file;
    const char* version;
    std::vector<std::string> api;
  } cases[] = {
      {"Qbase640.dll",
       "6.4.0.0",
       {// What the plug-in calls.
        "qbsetwarningmode", "ddq_opendatabase", "ddq_releasedatabase", "ddq_classsymboltoID", "qbopendatabase",
        "qbclosedatabase", "qbdeleterec", "qbcreaterec", "qbinsertatt", "qbsaverec", "qbfindrec", "qbreleaserec",
        "qblasterror",
        // Reading records back.
        "qbgetattcount", "qbgetatt", "qbgetattnumbercount", "qbgetattnumber", "qbgetreckey"}},
      {"Vivev640.dll", "6.4.0.0", {"VivevLibraryName"}},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string path = test_common::DeployPath(c.file);
    const test_common::PeExports exports = test_common::ReadPeExports(path);
    ASSERT_EQ(exports.error, "");
    EXPECT_TRUE(exports.is64) << "a PE32+ file";
    EXPECT_EQ(exports.dllName, c.file);
    EXPECT_EQ(exports.ordinalsWithoutName, 0u);
    std::vector<std::string> exported = exports.names;
    std::sort(exported.begin(), exported.end());
    std::sort(c.api.begin(), c.api.end());
    std::vector<std::string> extra, missing;
    std::set_difference(exported.begin(), exported.end(), c.api.begin(), c.api.end(), std::back_inserter(extra));
    std::set_difference(c.api.begin(), c.api.end(), exported.begin(), exported.end(), std::back_inserter(missing));
    EXPECT_TRUE(extra.empty()) << "exported beyond the API: " << ::testing::PrintToString(extra);
    EXPECT_TRUE(missing.empty()) << "not exported: " << ::testing::PrintToString(missing);

    EXPECT_EQ(ProductVersion(path), c.version);
    const win::HMODULE library = win::LoadLibraryA(path.c_str());
    ASSERT_NE(library, nullptr) << win::LastLoadLibraryErrorText();
    for (const std::string& name : c.api) EXPECT_NE(win::GetProcAddress(library, name.c_str()), nullptr) << name;
    win::FreeLibrary(library);
  }
}

}  // namespace
