// The host's DLL (Windows build): it exports the acad port and the runtime's own cadhost functions, which the
// modules and the stand-ins import, and nothing of the static libraries linked into it. A module that found
// the win port's functions in the host's import library could bind to the host's copy instead of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "test_common/pe_exports.h"

namespace {

bool Exports(const test_common::PeExports& table, const std::string& name) {
  return std::find(table.names.begin(), table.names.end(), name) != table.names.end();
}

TEST(HostDll, ExportsTheAcadPortAndTheRuntimeOnly) {
  const test_common::PeExports table =
      test_common::ReadPeExports(std::string(BRONDEL_BINARY_DIR) + "/bin/brondel_acad.dll");
  ASSERT_EQ(table.error, "");
  EXPECT_TRUE(table.is64);
  EXPECT_EQ(table.dllName, "brondel_acad.dll");
  for (const char* name : {
           "_ZN4acad11acedArxLoadEPKw",                 // acad::acedArxLoad
           "_ZN4acad10acutPrintfEPKwz",                 // acad::acutPrintf
           "_ZN4acad11acad_mallocEy",                   // acad::acad_malloc
           "_ZN4acad27acdbHostApplicationServicesEv",   // acad::acdbHostApplicationServices
           "_ZN7cadhost12PrintCaptureC1Ev",             // cadhost::PrintCapture::PrintCapture
       }) {
    EXPECT_TRUE(Exports(table, name)) << name;
  }
  for (const char* name : {
           "_ZN3win11MessageBoxAEPvPKcS2_j",              // win::MessageBoxA
           "_ZN3win15DialogBoxParamAEPvPKcS0_PFxS0_jyxEx",   // win::DialogBoxParamA
           "_ZN3win12LoadLibraryAEPKc",                   // win::LoadLibraryA
           "_ZN3win21AnswerDialogsOfThreadEv",            // win::AnswerDialogsOfThread
       }) {
    EXPECT_FALSE(Exports(table, name)) << name << " comes from the win port's static library";
  }
  // Nothing of the port's Win32 side by any name: every function there is in namespace win (a name starting
  // _ZN3win) and none of them is inline in a header the runtime compiles, except constants.
  for (const std::string& name : table.names) {
    if (name.rfind("_ZN3win", 0) == 0) {
      EXPECT_NE(name.find("IDC_"), std::string::npos) << name << " comes from the win port's static library";
    }
  }
}

}  // namespace
