// The session object: identifier, work folder, teardown, usage reporter, through the host runtime and the
// Vexor stand-in.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <regex>
#include <stdexcept>

#include "workflow/com_error.h"
#include "platform/com/registration.h"
#include "platform/fault_switchboard.h"
#include "platform/usage_com.h"
#include "platform/fault_switchboard.h"
#include "platform/win/library.h"
#include "modules/plugin_names.h"
#include "platform/posix/open_handles.h"
#include "platform/win/message_wait.h"
#include "platform/win/process.h"
#include "platform/win/window.h"
#include "test_common/command_run.h"
#include "test_common/temp_folder.h"
#include "usage/control.h"
#include "workflow/usage_record.h"
#include "vexor/control.h"
#include "workflow_fixture.h"

namespace {

// The whole command-line output expected when the host is not running. The "no project" case
// compares only the tail of its output with this line, because the project check prints first.
constexpr char kCannotStart[] = "\nBrondel Vexor plugin: Can not start application, Vexor is not loaded.\n";
// Searched for inside the output, not compared whole, when the temporary work folder cannot be
// made.
constexpr char kInitializeFailed[] = "Failed to initialize application. Vexor is not loaded.";

using test_common::Has;

// Gives each call the usage reporter recorded as its text form, in the order recorded, so a test
// can compare the whole sequence with one vector such as {"StartSession(0)", "EndSession()"}.
std::vector<std::string> CallNames() {
  std::vector<std::string> names;
  for (const usage::Call& call : usage::Calls()) names.push_back(usage::Describe(call));
  return names;
}

using SessionTest = WorkflowTest;

// Each case pins the tick count before two sessions are initialised, so both must get the same
// identifier. The last two cases give an unsigned count whose signed text differs from its
// unsigned one. With the switches cleared, only the form of a live identifier can be checked: 32
// uppercase hex digits.
TEST_F(SessionTest, IdentifierIsTheDigestOfTheTickCountText) {
  const struct {
    win::DWORD ticks;
    const char* id;
  } cases[] = {
      {123, "202CB962AC59075B964B07152D234B70"},
      {0, "CFCD208495D565EF66E7DFF9F98764DA"},
      {0xFFFFFFFFu, "6BB61E3B7BCE0931DA574D19D1D82C88"},  // "-1": the count is printed signed
      {0x80000000u, "034FF5946105F089278EEA60C488A90B"},  // "-2147483648"
  };
  for (const auto& c : cases) {
    // The switch is set again for each case and cleared only after the loop, so both sessions of a
    // case read the same count.
    ASSERT_TRUE(faults::Set("win.GetTickCount:1+=" + std::to_string(c.ticks)));
    VxConn first, second;
    ASSERT_EQ(first.Initialize(), 0);
    ASSERT_EQ(second.Initialize(), 0);
    EXPECT_EQ(first.sessionId, c.id) << c.ticks;
    EXPECT_EQ(second.sessionId, first.sessionId) << "equal tick counts give equal identifiers";
  }
  faults::ClearAll();
  VxConn live;
  ASSERT_EQ(live.Initialize(), 0);
  EXPECT_TRUE(std::regex_match(live.sessionId, std::regex("[0-9A-F]{32}"))) << live.sessionId;
  // An identifier already set is kept.
  VxConn preset;
  preset.sessionId = "KEPT";
  ASSERT_EQ(preset.Initialize(), 0);
  EXPECT_EQ(preset.sessionId, "KEPT");
}

// Construction alone names the default folder and leaves everything else unset. The work folder is
// a character array, so an empty one is a first byte of '\0'.
TEST_F(SessionTest, ConstructionNamesTheDefaultFolderAndStartsEmpty) {
  VxConn conn;
  EXPECT_EQ(std::string(conn.defaultWorkFolder), DefaultWorkFolder());
  EXPECT_EQ(conn.workFolder[0], '\0');
  EXPECT_TRUE(conn.sessionId.empty());
  EXPECT_TRUE(conn.deviceElement.IsNull());
  EXPECT_EQ(conn.browserProcess, nullptr);
  EXPECT_EQ(conn.usageReporter, nullptr);
  EXPECT_TRUE(conn.sessionDocument.FirstChildElement(false).IsNull());
}

// Without the plug-in module the folder part is empty: the default work folder is only "/Brondel".
TEST_F(SessionTest, WithoutThePluginModuleTheDefaultFolderIsTheSlashAndBrondel) {
  // Unloads the module loaded by SetUpTestSuite, so construction runs with no module present, then
  // loads it again.
  win::HMODULE module = win::GetModuleHandleA(PluginModuleFileName());
  ASSERT_NE(module, nullptr);
  ASSERT_NE(win::FreeLibrary(module), 0);
  const bool unloaded = win::GetModuleHandleA(PluginModuleFileName()) == nullptr;
  std::string folder;
  if (unloaded) {
    VxConn conn;
    // A session is constructed only when the unload worked. Otherwise folder stays empty and the
    // assertion below reports the reason.
    folder = conn.defaultWorkFolder;
  }
  // Reloads from the same folder before any assertion can end the test, so the following tests
  // still find the module even when this one fails.
  ASSERT_NE(win::LoadLibraryA((PluginFolder() + "/" + PluginModuleFileName()).c_str()), nullptr);
  ASSERT_TRUE(unloaded) << "the stub module stayed loaded";
  EXPECT_EQ(folder, "/Brondel");
}

// Because the default work folder exists before Initialize, the session works there rather than in
// a temporary folder. TMPDIR stays empty and nothing is printed.
TEST_F(SessionTest, DefaultFolderIsUsedAndKept) {
  // The fixture's TearDown deletes this folder, so mkdir succeeding here shows each test starts
  // without it.
  ASSERT_EQ(mkdir(DefaultWorkFolder().c_str(), 0777), 0);
  {
    VxConn conn;
    ASSERT_EQ(conn.Initialize(), 0);
    EXPECT_EQ(std::string(conn.workFolder), DefaultWorkFolder());
    EXPECT_EQ(conn.sessionDocument.FirstChildElement().Value(), "BrondelVexor");
    std::ofstream(DefaultWorkFolder() + "/output.xml") << "<kept/>";
  }
  EXPECT_TRUE(Exists(DefaultWorkFolder() + "/output.xml")) << "what a run wrote stays for the next run";
  EXPECT_TRUE(FolderEntries(TempFolder()).empty());
  EXPECT_EQ(output->text(), "");
}

// The loop runs once with a normal end and once with an exception. In both, the session is
// destroyed on leaving the try block, during unwinding in the second case, and must remove its
// folder.
TEST_F(SessionTest, TemporaryFolderIsGoneAfterTheSessionAlsoWhenAStepThrows) {
  for (const bool throwing : {false, true}) {
    SCOPED_TRACE(throwing ? "a step throws" : "a normal end");
    std::string folder;
    try {
      VxConn conn;
      ASSERT_EQ(conn.Initialize(), 0);
      folder = conn.workFolder;
      // regex_replace escapes the dots of the temporary path so they match only themselves. The
      // folder name must be "Bro", one to four uppercase hex digits, and ".tmp".
      EXPECT_TRUE(std::regex_match(folder, std::regex(std::regex_replace(TempFolder(), std::regex("[.]"), "\\.") +
                                                      "/Bro[0-9A-F]{1,4}\\.tmp")))
          << folder;
      ASSERT_TRUE(Exists(folder));
      // Whatever the run left there: files, a read-only file, a sub-folder.
      std::ofstream(folder + "/output.xml") << "<x/>";
      std::ofstream(folder + "/output.qpd") << "data";
      // A read-only file and a sub-folder with a file check that the teardown removes contents of
      // any kind, not only plain top-level files.
      chmod((folder + "/output.qpd").c_str(), 0444);
      mkdir((folder + "/sub").c_str(), 0777);
      std::ofstream(folder + "/sub/file") << "x";
      if (throwing) throw std::runtime_error("a step failed");
    } catch (const std::runtime_error&) {
    }
    // folder was copied while the session existed, so it is still known after the session is gone.
    EXPECT_FALSE(Exists(folder));
    EXPECT_TRUE(FolderEntries(TempFolder()).empty());
  }
}

// Each switch refuses one step of making the temporary folder. The file placed in TMPDIR
// beforehand must survive, so the teardown deletes nothing when the work folder stayed empty.
TEST_F(SessionTest, TemporaryFolderThatCannotBeMadeStopsTheSessionAndDeletesNothing) {
  std::ofstream(TempFolder() + "/someone_elses_file") << "keep me";
  // The reporter is registered so the test can show that StartSession and EndSession are still
  // called although Initialize returns -1.
  usage::Register();
  for (const char* refused : {"win.GetTempFileNameA", "win.CreateDirectoryA"}) {
    ASSERT_TRUE(faults::Set(refused));
    output->clear();
    usage::ClearCalls();
    {
      VxConn conn;
      EXPECT_EQ(conn.Initialize(), -1);
      EXPECT_EQ(conn.workFolder[0], '\0');
      EXPECT_TRUE(Has(output->text(), kInitializeFailed)) << output->text();
    }
    EXPECT_EQ(FolderEntries(TempFolder()), std::vector<std::string>{"someone_elses_file"})
        << "neither the reserved name nor the temporary folder itself is touched";
    EXPECT_EQ(CallNames(), (std::vector<std::string>{"StartSession(0)", "EndSession()"}))
        << "the reporter hears of the session whatever happened before";
  }
}

// Covers two early stops: the host not registered at all, and a project attribute read that
// answers 0. Neither gets an identifier, a folder, a reporter or any usage call. Only the second
// shows a message box.
TEST_F(SessionTest, HostFailuresPrintOneLineAndStopEarly) {
  usage::Register();
  struct Case {
    const char* name;
    const char* switches;
    const char* expected;  // the whole command-line output
  };
  const Case cases[] = {
      {"host not running", "vexor.Register", kCannotStart},
      {"no project", "vexor.getPartAtt[/dwg/epjfilename]:1+=answer:0", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(faults::Set(c.switches));
    vexor::Start(vexor::CurrentModel());  // the registrations' switches act at a start
    // Output, boxes and calls are cleared after the restart, so only what the session itself
    // produces is checked.
    output->clear();
    boxes.clear();
    usage::ClearCalls();
    {
      VxConn conn;
      EXPECT_LT(conn.Initialize(), 0);
      EXPECT_TRUE(conn.sessionId.empty());
      EXPECT_EQ(conn.workFolder[0], '\0');
      EXPECT_EQ(conn.usageReporter, nullptr) << "the reporter is not asked for";
    }
    if (c.expected != nullptr) {
      EXPECT_EQ(output->text(), c.expected);
      EXPECT_TRUE(boxes.empty());
    } else {
      // The project check's own box and line, then the line of the session.
      EXPECT_EQ(boxes.size(), 1u);
      const std::string text = output->text();
      // Guards the substr below: a text shorter than the line would give a start position past the
      // end, and substr would throw.
      ASSERT_GE(text.size(), std::string(kCannotStart).size());
      EXPECT_EQ(text.substr(text.size() - std::string(kCannotStart).size()), kCannotStart) << text;
    }
    EXPECT_TRUE(usage::Calls().empty());
    EXPECT_TRUE(FolderEntries(TempFolder()).empty());
    // Cleared at the end of each case so the next case's switch acts alone.
    faults::ClearAll();
  }
}

// Initialize must raise the OLE depth by one and hold host references, and Uninitialize must give
// both back. The destructor that runs after an explicit Uninitialize must not lower the depth a
// second time.
TEST_F(SessionTest, OleIsBalancedAndTheHostReleased) {
  const int before = com::OleInitializeDepth();
  {
    VxConn conn;
    ASSERT_EQ(conn.Initialize(), 0);
    EXPECT_EQ(com::OleInitializeDepth(), before + 1);
    EXPECT_GT(vexor::ClientReferences(), 0);
    EXPECT_EQ(conn.Uninitialize(), 0);
    EXPECT_EQ(com::OleInitializeDepth(), before);
    EXPECT_EQ(vexor::ClientReferences(), 0);
  }
  EXPECT_EQ(com::OleInitializeDepth(), before) << "the destructor's teardown does not uninitialise again";
}

TEST_F(SessionTest, BrowserStillRunningAtTeardownIsEnded) {
  win::STARTUPINFOA startup;
  win::PROCESS_INFORMATION started;
  // Kept in a std::string because CreateProcessA takes the command line as a writable char
  // pointer, given here by data().
  std::string line = "browser wait";
  ASSERT_NE(win::CreateProcessA(PROCESS_CHILD, line.data(), nullptr, nullptr, 0, 0, nullptr, nullptr, &startup,
                                &started),
            0);
  // Only the process handle is handed to the session, so the thread handle is closed at once.
  win::CloseHandle(started.hThread);
  const pid_t pid = static_cast<pid_t>(started.dwProcessId);
  {
    VxConn conn;
    ASSERT_EQ(conn.Initialize(), 0);
    conn.browserProcess = started.hProcess;
    conn.Uninitialize();
    EXPECT_EQ(conn.browserProcess, nullptr);
  }
  errno = 0;
  // kill with signal 0 only tests for the process. ESRCH means no such process exists any more.
  EXPECT_EQ(kill(pid, 0), -1) << "the browser process is gone";
  EXPECT_EQ(errno, ESRCH);
}

// Throws only for WM_USER + 7, the message the test below posts. Every other message returns 0.
win::LRESULT ThrowingProcedure(win::HWND, win::UINT message, win::WPARAM, win::LPARAM) {
  if (message == win::WM_USER + 7) throw std::runtime_error("a message handler failed");
  return 0;
}

// A message handler that throws while the command waits for the product browser: the exception leaves the wait,
// the browser's thread handle is closed all the same, and the teardown ends the browser and closes its process.
TEST_F(SessionTest, AnExceptionInTheBrowserWaitLeavesNoHandleOpen) {
  // The browser program is copied into the plug-in folder under the name given to
  // RunProductBrowser. The hold file is never created, so the program keeps running.
  const std::string program = PluginFolder() + "/WaitingBrowser.exe";
  test_common::CopyFile(BROWSER_STANDIN, program);
  ASSERT_EQ(chmod(program.c_str(), 0755), 0);
  setenv("BROWSER_STANDIN_HOLD", (TempFolder() + "/never").c_str(), 1);  // waits until it is ended
  // Handle counts are taken before the window and the session exist, so everything the session
  // opens must be closed again by the end.
  const win::posix::OpenHandleCounts before = win::posix::CountOpenHandles();
  // The posted message is dispatched by the message wait inside RunProductBrowser, where
  // ThrowingProcedure turns it into the exception.
  win::HWND window = win::CreateWindowExA(0, "static", "throws", 0, 0, 0, 10, 10, nullptr);
  ASSERT_NE(window, nullptr);
  win::SetWindowLongPtrA(window, win::GWLP_WNDPROC, reinterpret_cast<win::LONG_PTR>(&ThrowingProcedure));
  ASSERT_NE(win::PostMessageA(window, win::WM_USER + 7, 0, 0), 0);
  {
    VxConn conn;
    ASSERT_EQ(conn.Initialize(), 0);
    EXPECT_THROW(RunProductBrowser(conn, "WaitingBrowser.exe", "BronSIL", "http://127.0.0.1:1/vexor", "title"),
                 std::runtime_error);
    EXPECT_NE(conn.browserProcess, nullptr) << "still running, left to the teardown";
    EXPECT_EQ(win::posix::CountOpenHandles().threads, before.threads) << "the browser's thread handle is closed";
  }
  const win::posix::OpenHandleCounts after = win::posix::CountOpenHandles();
  EXPECT_EQ(after.threads, before.threads);
  EXPECT_EQ(after.processes, before.processes) << "the teardown closed the process handle";
  win::DestroyWindow(window);
  unsetenv("BROWSER_STANDIN_HOLD");
  // Only the program copy is removed; the plug-in folder itself lives for the whole process.
  std::remove(program.c_str());
}

// Each case sets whether the reporter is installed, which switch makes it fail, whether the
// session keeps a pointer to it, whether Initialize throws, and which calls it hears. Once bound,
// EndSession is still called after StartSession fails. A failing EndSession neither shows anything
// nor stops the folder teardown.
TEST_F(SessionTest, UsageReporterAbsentPresentOrFailing) {
  struct Case {
    const char* name;
    bool registered;
    const char* fault;  // a fault switch of the usage reporter
    bool bound;
    bool initializeThrows;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {"not installed", false, "", false, false, {}},
      {"installed", true, "", true, false, {"StartSession(0)", "EndSession()"}},
      {"does not run", true, "usage.Run", false, false, {}},
      {"refuses the interface", true, "usage.QueryInterface", false, false, {}},
      {"first method fails", true, "usage.StartSession", true, true, {"StartSession(0)", "EndSession()"}},
      {"fifth method fails", true, "usage.EndSession=0x8001010E", true, false, {"StartSession(0)", "EndSession()"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    usage::Unregister();
    usage::ClearCalls();
    faults::ClearAll();
    if (c.registered) usage::Register();
    std::string error;
    // The first two cases pass an empty switch text, which Set must accept.
    ASSERT_TRUE(faults::Set(c.fault, &error)) << error;
    output->clear();
    std::string folder;
    try {
      VxConn conn;
      // The inner handler catches Initialize's exception only to read the session before it goes
      // out of scope. The rethrow then destroys it during unwinding.
      try {
        EXPECT_EQ(conn.Initialize(), 0);
        EXPECT_FALSE(c.initializeThrows) << "Initialize returned";
      } catch (const ComError& failure) {
        EXPECT_TRUE(c.initializeThrows);
        EXPECT_EQ(failure.result(), com::E_FAIL);
        // The command ends through its catch-all: the session is destroyed while the exception travels.
        folder = conn.workFolder;
        EXPECT_EQ(conn.usageReporter != nullptr, c.bound);
        throw;
      }
      EXPECT_EQ(conn.usageReporter != nullptr, c.bound);
      folder = conn.workFolder;
    } catch (const ComError&) {
    }
    EXPECT_EQ(CallNames(), c.calls);
    // A non-empty folder in every case shows the temporary folder is made whatever the reporter
    // does. The next check shows the teardown removed it.
    EXPECT_FALSE(folder.empty());
    EXPECT_FALSE(Exists(folder)) << "the teardown went on to the folder";
    EXPECT_EQ(output->text(), "") << "nothing of the reporter is shown";
  }
}

// The record has eight slots, the last left null. Calls[0] is StartSession and calls[1] the
// report. The non-ASCII bytes of the last argument appear re-encoded as UTF-8 in the description.
TEST_F(SessionTest, UsageRecordCarriesItsEightSlots) {
  usage::Register();
  VxConn conn;
  ASSERT_EQ(conn.Initialize(), 0);
  ASSERT_NE(conn.usageReporter, nullptr);
  usage_com::UsageRecord record = conn.MakeUsageRecord("SIL-315-600", "Gr\xFC\xDF" "e");
  EXPECT_EQ(record.slots[7], nullptr);
  EXPECT_EQ(conn.usageReporter->ReportInstallation(record), com::S_OK);
  FreeUsageRecord(record);
  // After FreeUsageRecord every slot of the record is null again.
  for (com::BSTR slot : record.slots) EXPECT_EQ(slot, nullptr);
  const std::vector<usage::Call> calls = usage::Calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(usage::Describe(calls[1]),
            "ReportInstallation(\"Brondel Vexor plugin\", \"" BRONDEL_VERSION_TEXT
            "\", \"Brondel\", \"SIL-315-600\", \"Gr\xC3\xBC\xC3\x9F" "e\", \"AutoCAD\", \"23.0s (cadhost)\", null)");
}

}  // namespace
