// The main plug-in module's entry point in the host: registrations, other messages, the companion table.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "cadhost/applications.h"
#include "cadhost/control.h"
#include "cadhost/names.h"
#include "cadhost/registry_view.h"
#include "test_common/temp_folder.h"
#include "platform/acad.h"
#include "platform/win.h"

namespace {

using namespace acad;

const std::string kFixtureDir = MODULES_FIXTURE_DIR;

// Reports whether the module at this path is already in the process without loading it:
// RTLD_NOLOAD makes dlopen fail instead of mapping the file. A successful dlopen adds a reference,
// so the dlclose gives it back and the module's load count is unchanged.
bool IsMapped(const std::string& path) {
  void* handle = ::dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD);
  if (handle == nullptr) return false;
  ::dlclose(handle);
  return true;
}

bool CommandKnown(const wchar_t* name) {
  // Looks up the host's command stack in the system registry and asks it for a global command of
  // this name; a non-null answer means the command is still registered.
  return AcEdCommandStack::cast(acrxSysRegistry()->at(ACRX_COMMAND_DOCK))->lookupGlobalCmd(name) != nullptr;
}

// Walks the host's list of loaded applications and matches names through cadhost::SameName, not
// through plain string equality.
bool ApplicationLoaded(const std::wstring& name) {
  for (const auto& application : cadhost::LoadedApplications()) {
    if (cadhost::SameName(application.name, name)) return true;
  }
  return false;
}

// Upper-cases byte by byte with ::toupper. Tests use it to build the expected error text, which
// prints the module path upper-cased.
std::string Upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), ::toupper);
  return text;
}

// Keeps the test's current folder: the plug-in makes its own folder current.
class KeepCurrentFolder {
 public:
  // getcwd with a null buffer and size 0 allocates a buffer to fit the path, which the destructor
  // gives back with free.
  KeepCurrentFolder() { folder_ = ::getcwd(nullptr, 0); }
  ~KeepCurrentFolder() {
    // Aborts rather than going on, because every later test would otherwise run in the plug-in's
    // folder and resolve its relative paths wrongly.
    if (::chdir(folder_) != 0) std::abort();
    std::free(folder_);
  }

 private:
  // Owned, malloc-allocated copy of the folder that was current when the object was made.
  char* folder_;
};

// Supplies the companion-table rows, separated by semicolons, through an environment variable for
// the object's lifetime. Overwrite is on, so the newest object wins, and the destructor removes
// the variable so later tests see no table.
class TableRows {
 public:
  explicit TableRows(const char* rows) { ::setenv("BRONDEL_TEST_MODULE_ROWS", rows, 1); }
  ~TableRows() { ::unsetenv("BRONDEL_TEST_MODULE_ROWS"); }
};

// Loads the deployed module, then calls its entry point directly with messages other than load and
// unload. Each must answer kRetOK, print nothing and leave commands and services exactly as they
// were.
TEST(PluginEntry, OtherMessagesAnswerZeroAndChangeNothing) {
  KeepCurrentFolder keep;
  const std::string path = std::string(BRONDEL_DEPLOY_DIR) + "/Brondel_R23_x64.arx";
  cadhost::PrintCapture capture;
  // Streams the host's last application error into the failure message so a failed load says why.
  ASSERT_EQ(acedArxLoad(cadhost::WideFromUtf8(path).c_str()), RTNORM) << cadhost::LastApplicationError();
  EXPECT_EQ(capture.text(), "\nBrondel Vexor plugin successfully loaded.\n");
  char current[4096];
  ASSERT_NE(::getcwd(current, sizeof current), nullptr);
  // Loaded under its own name, the plug-in makes its deployment folder current; KeepCurrentFolder
  // puts the test's folder back afterwards.
  EXPECT_EQ(std::string(current), std::string(BRONDEL_DEPLOY_DIR));

  // RTLD_NOLOAD hands back the copy the host already mapped, so dlsym finds the very entry point
  // the host uses and the module is not loaded a second time.
  void* handle = ::dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD);
  ASSERT_NE(handle, nullptr);
  auto entry = reinterpret_cast<AcRxEntryPointFunction>(::dlsym(handle, "acrxEntryPoint"));
  ASSERT_NE(entry, nullptr);
  // Snapshots taken after loading, so only changes caused by the messages below would show up as
  // differences.
  const auto commandsBefore = cadhost::RegisteredCommands().size();
  const auto servicesBefore = cadhost::RegisteredServices();
  capture.clear();
  // The application pointer is null here; an answer of kRetOK for each message shows that none of
  // them reaches code that uses it.
  for (AcRx::AppMsgCode message : {AcRx::kLoadDwgMsg, AcRx::kUnloadDwgMsg, AcRx::kQuitMsg, AcRx::kSaveMsg}) {
    EXPECT_EQ(entry(message, nullptr), AcRx::kRetOK) << message;
  }
  EXPECT_EQ(capture.text(), "");
  EXPECT_EQ(cadhost::RegisteredCommands().size(), commandsBefore);
  EXPECT_EQ(cadhost::RegisteredServices(), servicesBefore);
  EXPECT_TRUE(CommandKnown(L"BronSIL"));
  ::dlclose(handle);

  // Unloads by bare file name, not by full path. Unloading must take back both the command and the
  // BRON service.
  ASSERT_EQ(acedArxUnload(L"Brondel_R23_x64.arx"), RTNORM);
  EXPECT_FALSE(CommandKnown(L"BronSIL"));
  EXPECT_FALSE(acrxServiceIsRegistered(L"BRON"));
}

// A copy under another file name still loads and registers its command, but it leaves the current
// folder alone.
TEST(PluginEntry, UnderAnotherFileNameStartsWithoutChangingTheCurrentFolder) {
  KeepCurrentFolder keep;
  test_common::TempFolder folder;
  const std::string renamed = folder.path() + "/Renamed_x64.arx";
  test_common::CopyFile(std::string(BRONDEL_DEPLOY_DIR) + "/Brondel_R23_x64.arx", renamed);
  // The product-database library it links, beside it as in a deployment folder.
  test_common::CopyFile(std::string(BRONDEL_DEPLOY_DIR) + "/Qbase640.dll", folder.path() + "/Qbase640.dll");
  // The folder that is current before the load, kept to check that the load changes nothing.
  char before[4096];
  ASSERT_NE(::getcwd(before, sizeof before), nullptr);

  cadhost::PrintCapture capture;
  ASSERT_EQ(acedArxLoad(cadhost::WideFromUtf8(renamed).c_str()), RTNORM);
  EXPECT_EQ(capture.text(), "\nBrondel Vexor plugin successfully loaded.\n");
  char after[4096];
  ASSERT_NE(::getcwd(after, sizeof after), nullptr);
  EXPECT_STREQ(after, before);
  EXPECT_TRUE(CommandKnown(L"BronSIL"));
  ASSERT_EQ(acedArxUnload(L"Renamed_x64.arx"), RTNORM);
  EXPECT_FALSE(CommandKnown(L"BronSIL"));
}

// Row 0 names a library that exists and row 1 names one that does not. The load must fail as a
// whole and free row 0's library.
TEST(PluginEntry, MissingLibraryInRowOneFreesRowZeroAndTakesEverythingBack) {
  KeepCurrentFolder keep;
  test_common::TempFolder folder;
  test_common::CopyFile(kFixtureDir + "/TableFixture.arx", folder.path() + "/TableFixture.arx");
  test_common::CopyFile(kFixtureDir + "/RowLibrary.dll", folder.path() + "/RowLibrary.dll");
  TableRows rows("RowLibrary.dll;Missing.dll");

  cadhost::PrintCapture capture;
  // The host reports a failed initialisation as RTERROR and sets the Windows last error to
  // ERROR_DLL_INIT_FAILED.
  EXPECT_EQ(acedArxLoad(cadhost::WideFromUtf8(folder.path() + "/TableFixture.arx").c_str()), RTERROR);
  EXPECT_EQ(win::GetLastError(), win::ERROR_DLL_INIT_FAILED);
  // The failing row's path is printed upper-cased, with a backslash between the folder and the
  // file name; the count line ends in the failing row's index, 1.
  EXPECT_EQ(capture.text(), "Error: 126 - cannot load dll-module <" + Upper(folder.path()) + "\\MISSING.DLL>\n"
                            "Errors in modules - Application not loaded\n"
                            "Module not loaded: 1\n");
  // Neither the row 0 library nor the fixture itself stays mapped, and no command or service
  // remains from the partial start.
  EXPECT_FALSE(IsMapped(folder.path() + "/RowLibrary.dll"));
  EXPECT_FALSE(IsMapped(folder.path() + "/TableFixture.arx"));
  EXPECT_FALSE(CommandKnown(L"BronSIL"));
  EXPECT_FALSE(acrxServiceIsRegistered(L"BRON"));
}

// A row ending in .dll is mapped as a plain library; a row ending in .arx in any case is loaded
// through the host as an application.
TEST(PluginEntry, RowsLoadAsLibrariesOrApplicationsByTheUpperCasedPath) {
  KeepCurrentFolder keep;
  test_common::TempFolder folder;
  test_common::CopyFile(kFixtureDir + "/TableFixture.arx", folder.path() + "/TableFixture.arx");
  test_common::CopyFile(kFixtureDir + "/RowLibrary.dll", folder.path() + "/RowLibrary.dll");
  // The mixed-case ".Arx" extension checks that the choice between library and application
  // compares the path upper-cased.
  test_common::CopyFile(std::string(CADHOST_FIXTURE_DIR) + "/FixtureApp.arx", folder.path() + "/Companion.Arx");
  TableRows rows("RowLibrary.dll;Companion.Arx");

  cadhost::PrintCapture capture;
  ASSERT_EQ(acedArxLoad(cadhost::WideFromUtf8(folder.path() + "/TableFixture.arx").c_str()), RTNORM)
      << capture.text();
  // The mixed-case ".Arx" row went through the host: it got its initialise message and is an application.
  EXPECT_EQ(capture.text(), "fixture: message 1\n\nBrondel Vexor plugin successfully loaded.\n");
  EXPECT_TRUE(ApplicationLoaded(L"Companion.Arx"));
  EXPECT_TRUE(IsMapped(folder.path() + "/RowLibrary.dll"));
  EXPECT_TRUE(CommandKnown(L"BronSIL"));
  EXPECT_TRUE(acrxServiceIsRegistered(L"BRON"));

  capture.clear();
  // Unloading the table module prints nothing and unmaps its library rows. Its application rows
  // stay loaded.
  ASSERT_EQ(acedArxUnload(L"TableFixture.arx"), RTNORM);
  EXPECT_EQ(capture.text(), "");
  EXPECT_FALSE(IsMapped(folder.path() + "/RowLibrary.dll"));
  EXPECT_TRUE(ApplicationLoaded(L"Companion.Arx")) << "applications of the table are never unloaded by it";
  EXPECT_FALSE(CommandKnown(L"BronSIL"));
  EXPECT_FALSE(acrxServiceIsRegistered(L"BRON"));
  // The companion is unloaded by hand so it does not stay loaded into the tests that follow.
  EXPECT_EQ(acedArxUnload(L"Companion.Arx"), RTNORM);
}

}  // namespace
