// The release loader when a companion library is missing: what is loaded is freed again.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "cadhost/applications.h"
#include "cadhost/control.h"
#include "cadhost/names.h"
#include "test_common/temp_folder.h"
#include "platform/acad.h"

namespace {

using namespace acad;

// Asks the dynamic loader whether path is already mapped; RTLD_NOLOAD never maps it, and the
// handle it does return adds a reference, which is dropped at once so the check leaves the count
// as it was.
bool IsMapped(const std::string& path) {
  void* handle = ::dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD);
  if (handle == nullptr) return false;
  ::dlclose(handle);
  return true;
}

TEST(Loader, MissingGeometryLibraryFreesTheDatabaseLibraryAndLoadsNoPlugin) {
  test_common::TempFolder folder;
  const std::string deploy = BRONDEL_DEPLOY_DIR;
  // The geometry library is left out, so the loader's start-up fails at its second library, with
  // the Win32 code for a module not found.
  for (const char* file : {"Brondel_Load_R22_x64.arx", "Brondel_R22_x64.arx", "Qbase640.dll"}) {
    test_common::CopyFile(deploy + "/" + file, folder.path() + "/" + file);
  }
  ::setenv("PROGRAMDATA", folder.path().c_str(), 1);

  // Captures what the host prints from here on, so the expected text holds only the loader's
  // lines.
  cadhost::PrintCapture capture;
  // The loader stays loaded and reports success to the host all the same.
  ASSERT_EQ(acedArxLoad(cadhost::WideFromUtf8(folder.path() + "/Brondel_Load_R22_x64.arx").c_str()), RTNORM);
  std::string upper = folder.path();
  std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
  EXPECT_EQ(capture.text(), "module: Qbase640.dll\n"
                            "module: Vivev640.dll\n"
                            "Error: 126 - cannot load dll-module <" + upper + "\\VIVEV640.DLL>\n"
                            "Errors in modules - Application not loaded\n");
  // The database library loaded before the failure must be unmapped again, and the plug-in must
  // not stay mapped either.
  EXPECT_FALSE(IsMapped(folder.path() + "/Qbase640.dll"));
  EXPECT_FALSE(IsMapped(folder.path() + "/Brondel_R22_x64.arx"));
  EXPECT_EQ(AcEdCommandStack::cast(acrxSysRegistry()->at(ACRX_COMMAND_DOCK))->lookupGlobalCmd(L"BronSIL"), nullptr);
  EXPECT_FALSE(acrxApplicationIsLocked(L"Brondel_Load_R22_x64.arx"));

  // Unloading by file name succeeds only because the loader stayed loaded after the failure.
  EXPECT_EQ(acedArxUnload(L"Brondel_Load_R22_x64.arx"), RTNORM);
  ::unsetenv("PROGRAMDATA");
}

}  // namespace
