// Applications loaded into the host through their entry point, with real libraries.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "cadhost/applications.h"
#include "cadhost/control.h"
#include "cadhost/names.h"
#include "test_common/temp_folder.h"
#include "platform/acad.h"
#include "platform/win.h"
#include "process_state.h"

namespace {

using namespace acad;

// The folder of the fixture libraries, given by the build.
const std::string kFixtureDir = CADHOST_FIXTURE_DIR;

bool IsMapped(const std::string& path) { return cadhost_test::IsLibraryMapped(path); }

// The returned pointer points into a static list that the next call refills, so it is only valid
// until Loaded runs again.
const cadhost::ApplicationInfo* Loaded(const std::wstring& name) {
  static std::vector<cadhost::ApplicationInfo> list;
  list = cadhost::LoadedApplications();
  auto it = std::find_if(list.begin(), list.end(), [&](const auto& a) { return cadhost::SameName(a.name, name); });
  return it == list.end() ? nullptr : &*it;
}

// A command is known while it is registered in the command stack under its global name.
bool CommandKnown(const wchar_t* name) {
  return AcEdCommandStack::cast(acrxSysRegistry()->at(ACRX_COMMAND_DOCK))->lookupGlobalCmd(name) != nullptr;
}

// Sets the fixture's behaviour for one scope.
class FixtureMode {
 public:
  // The destructor passes nullptr to the same variable, so the mode lasts only as long as the
  // object.
  explicit FixtureMode(const char* mode) { cadhost_test::SetVariable("CADHOST_FIXTURE_APP_MODE", mode); }
  ~FixtureMode() { cadhost_test::SetVariable("CADHOST_FIXTURE_APP_MODE", nullptr); }
};

// A copy of the fixture application under another file name, so that it is a library of its own.
std::string FixtureCopy(const test_common::TempFolder& folder, const std::string& name) {
  // Each copy has a file name of its own and so is mapped as a separate library, leaving the
  // shared fixture untouched.
  const std::string path = folder.path() + "/" + name;
  test_common::CopyFile(kFixtureDir + "/FixtureApp.arx", path);
  return path;
}

TEST(Applications, LoadUnlockAndUnloadThroughTheEntryPoint) {
  const std::string path = kFixtureDir + "/FixtureApp.arx";
  // Written the Windows way: upper case, backslashes.
  std::string windowsPath = path;
  std::replace(windowsPath.begin(), windowsPath.end(), '/', '\\');
  std::transform(windowsPath.begin(), windowsPath.end(), windowsPath.begin(), ::toupper);

  cadhost::PrintCapture capture;
  // The path is spelled with backslashes and in upper case, so the load has to find the file from
  // the Windows form of its name.
  ASSERT_EQ(acedArxLoad(cadhost::WideFromUtf8(windowsPath).c_str()), RTNORM) << cadhost::LastApplicationError();
  // The fixture prints message 1 when its entry point gets the load message.
  EXPECT_EQ(capture.text(), "fixture: message 1\n");
  ASSERT_NE(Loaded(L"FixtureApp.arx"), nullptr);
  EXPECT_FALSE(Loaded(L"FixtureApp.arx")->locked);
  EXPECT_TRUE(CommandKnown(L"AskAll"));
  EXPECT_TRUE(IsMapped(path));

  // Loading it again counts as loaded and sends nothing.
  capture.clear();
  // The same file under its other spelling counts as already loaded: the call succeeds and the
  // entry point gets no message.
  EXPECT_EQ(acedArxLoad(cadhost::WideFromUtf8(path).c_str()), RTNORM);
  EXPECT_EQ(capture.text(), "");

  // Unloaded by name without extension and in other case: message 2, then the library is closed.
  EXPECT_EQ(acedArxUnload(L"fixtureapp"), RTNORM);
  // Unloading by "fixtureapp", without an extension and in lower case, still reaches the entry
  // point with message 2.
  EXPECT_EQ(capture.text(), "fixture: message 2\n");
  EXPECT_EQ(Loaded(L"FixtureApp.arx"), nullptr);
  EXPECT_FALSE(CommandKnown(L"AskAll"));
  EXPECT_FALSE(IsMapped(path));
  // Once the application is unloaded, its name is no longer found.
  EXPECT_EQ(acedArxUnload(L"FixtureApp.arx"), RTERROR);
}

TEST(Applications, BadFilesFailCleanlyWithTheirErrorCodes) {
  test_common::TempFolder folder;
  test_common::WriteFile(folder.path() + "/Text.arx", "not a library\n");
  struct Case {
    std::string path;
    win::DWORD error;
  };
  const Case cases[] = {
      {folder.path() + "/Missing.arx", win::ERROR_MOD_NOT_FOUND},
      {folder.path() + "/Text.arx", win::ERROR_BAD_EXE_FORMAT},  // as the platform refuses a file that is none
      {kFixtureDir + "/NoEntry.arx", win::ERROR_PROC_NOT_FOUND},
  };
  const std::size_t before = cadhost::LoadedApplications().size();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // Clearing the error first keeps a value left by an earlier call from passing the check.
    win::SetLastError(0);
    EXPECT_EQ(acedArxLoad(cadhost::WideFromUtf8(c.path).c_str()), RTERROR);
    EXPECT_EQ(win::GetLastError(), c.error);
    EXPECT_FALSE(cadhost::LastApplicationError().empty());
    EXPECT_FALSE(IsMapped(c.path));
  }
  // An empty name and a null name are refused without any library being loaded.
  EXPECT_EQ(acedArxLoad(L""), RTERROR);
  EXPECT_EQ(acedArxLoad(nullptr), RTERROR);
  EXPECT_EQ(cadhost::LoadedApplications().size(), before);
}

TEST(Applications, RefusedInitialisationClosesTheLibrary) {
  test_common::TempFolder folder;
  const std::string path = FixtureCopy(folder, "Refusing.arx");
  FixtureMode mode("refuse-init");
  cadhost::PrintCapture capture;
  // In this mode the fixture refuses the load message, and the host reports ERROR_DLL_INIT_FAILED.
  EXPECT_EQ(acedArxLoad(cadhost::WideFromUtf8(path).c_str()), RTERROR);
  EXPECT_EQ(win::GetLastError(), win::ERROR_DLL_INIT_FAILED);
  // Message 1 still reached the entry point before the refusal.
  EXPECT_EQ(capture.text(), "fixture: message 1\n");
  EXPECT_EQ(Loaded(L"Refusing.arx"), nullptr);
  // After a refused initialisation the library is no longer mapped and not in the loaded list.
  EXPECT_FALSE(IsMapped(path));
}

TEST(Applications, LockedOrRefusingApplicationsStayLoaded) {
  test_common::TempFolder folder;
  const std::string locked = FixtureCopy(folder, "Locked.arx");
  const std::string refusing = FixtureCopy(folder, "Stubborn.arx");
  {
    FixtureMode mode("stay-locked");
    ASSERT_EQ(acedArxLoad(cadhost::WideFromUtf8(locked).c_str()), RTNORM);
  }
  // The lock set during loading stays after the fixture mode has been cleared.
  ASSERT_TRUE(acrxApplicationIsLocked(L"Locked.arx"));
  cadhost::PrintCapture capture;
  // A locked application is not unloaded, and its entry point is not asked.
  EXPECT_EQ(acedArxUnload(L"Locked.arx"), RTERROR);
  EXPECT_EQ(capture.text(), "") << "a locked application gets no unload message";
  EXPECT_NE(Loaded(L"Locked.arx"), nullptr);

  // This mode stays set until the end of the test, so the unload below meets the fixture's
  // refusal.
  FixtureMode mode("refuse-unload");
  ASSERT_EQ(acedArxLoad(cadhost::WideFromUtf8(refusing).c_str()), RTNORM);
  capture.clear();
  EXPECT_EQ(acedArxUnload(L"Stubborn.arx"), RTERROR);
  // A refusing application still gets message 2, but it stays in the list and its library stays
  // mapped.
  EXPECT_EQ(capture.text(), "fixture: message 2\n");
  EXPECT_NE(Loaded(L"Stubborn.arx"), nullptr);
  EXPECT_TRUE(IsMapped(refusing));
}

}  // namespace
