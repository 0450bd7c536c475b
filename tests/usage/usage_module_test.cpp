// usage_standin.arx on Windows, loaded into the host's DLL in-process as cadhost loads it: the reporter is
// installed while the module is loaded and gone once it is unloaded; a bad fault list refuses the load.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cadhost/control.h"
#include "platform/acad/app.h"
#include "platform/acad/types.h"
#include "platform/com.h"
#include "platform/usage_com.h"
#include "test_common/paths.h"
#include "test_common/pe_exports.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>  // after the port: Windows defines S_OK, E_FAIL, ... as macros of the same values

namespace {

const std::string kModulePath = test_common::ProgramPath("usage_standin.arx");
const std::wstring kModule(kModulePath.begin(), kModulePath.end());

com::HRESULT CreateReporter() {
  com::IUnknown* reporter = nullptr;
  const com::HRESULT result = com::CoCreateInstance(usage_com::CLSID_UsageReporter, nullptr, com::CLSCTX_INPROC_SERVER,
                                                    com::IID_IUnknown, reinterpret_cast<void**>(&reporter));
  if (reporter != nullptr) reporter->Release();
  return result;
}

class UsageModule : public ::testing::Test {
 protected:
  void SetUp() override {
    // The host has initialised OLE on its thread before it loads a module.
    ASSERT_TRUE(SUCCEEDED(com::OleInitialize(nullptr)));
    ::SetEnvironmentVariableA("BRONDEL_FAULTS", nullptr);
  }
  void TearDown() override {
    ::SetEnvironmentVariableA("BRONDEL_FAULTS", nullptr);
    com::OleUninitialize();
  }
};

TEST_F(UsageModule, ExportsOnlyTheHostsEntryPoint) {
  const test_common::PeExports exports = test_common::ReadPeExports(kModulePath);
  ASSERT_EQ(exports.error, "");
  EXPECT_EQ(exports.names, std::vector<std::string>{"acrxEntryPoint"});
  EXPECT_EQ(exports.ordinalsWithoutName, 0u);
}

TEST_F(UsageModule, InstallsTheReporterWhileItIsLoaded) {
  ASSERT_EQ(CreateReporter(), REGDB_E_CLASSNOTREG) << "not installed before";
  ASSERT_EQ(acad::acedArxLoad(kModule.c_str()), acad::RTNORM);
  EXPECT_EQ(CreateReporter(), S_OK);
  ASSERT_EQ(acad::acedArxUnload(L"usage_standin.arx"), acad::RTNORM);
  EXPECT_EQ(CreateReporter(), REGDB_E_CLASSNOTREG) << "removed with the module";
}

TEST_F(UsageModule, ABadFaultListRefusesTheLoad) {
  ::SetEnvironmentVariableA("BRONDEL_FAULTS", "usage.NoSuchMethod");
  cadhost::PrintCapture output;
  EXPECT_NE(acad::acedArxLoad(kModule.c_str()), acad::RTNORM);
  EXPECT_NE(output.text().find("Usage reporter: BRONDEL_FAULTS: the reporter refuses the list \"usage.NoSuchMethod\""),
            std::string::npos)
      << output.text();
  EXPECT_EQ(CreateReporter(), REGDB_E_CLASSNOTREG);
}

}  // namespace
