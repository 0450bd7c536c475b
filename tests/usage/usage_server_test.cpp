// The usage reporter as Windows sees it: an in-process COM server DLL that COM finds by its class id once
// DllRegisterServer has written the class for the current user, and only then. The calls reach a file named
// by USAGE_CALL_LOG and the fault switches come from BRONDEL_FAULTS, both read by the DLL itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/com.h"
#include "platform/usage_com.h"
#include "test_common/paths.h"
#include "test_common/pe_exports.h"
#include "test_common/temp_folder.h"
#include "installation.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>  // after the port: Windows defines S_OK, E_FAIL, ... as macros of the same values

namespace {

// Per-user class key for the reporter under HKEY_CURRENT_USER; UserClassValue appends a subkey
// such as "\\InprocServer32" to it, and after unregistering the tests check that the key itself is
// gone.
const wchar_t kClassKey[] = L"Software\\Classes\\CLSID\\{2A348B31-5FDE-4367-AC79-E12632F06CB2}";
const char kDllName[] = "usage_reporter.dll";

// Forward slashes become backslashes, so this string equals the path registration writes into
// InprocServer32, which the test compares with Wide(DllPath()).
std::string DllPath() {
  std::string path = test_common::ProgramPath(kDllName);
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

// Each byte becomes one wide character of the same value, with no code page conversion.
std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

// What regsvr32 does: load the DLL and call one of its entries.
HRESULT CallServerEntry(const char* entry) {
  // A DLL that cannot be loaded reports the Win32 error as an HRESULT, so the fixture's S_OK
  // checks fail with the reason instead of crashing.
  const HMODULE library = ::LoadLibraryA(DllPath().c_str());
  if (library == nullptr) return HRESULT_FROM_WIN32(::GetLastError());
  using Entry = HRESULT(__stdcall*)();
  const auto call = reinterpret_cast<Entry>(reinterpret_cast<void*>(::GetProcAddress(library, entry)));
  // An entry the DLL does not export gives E_NOINTERFACE. FreeLibrary then drops this load's
  // reference; a copy COM has loaded keeps its own.
  const HRESULT result = call != nullptr ? call() : E_NOINTERFACE;
  ::FreeLibrary(library);
  return result;
}

// Reads a string value below kClassKey for the current user; a null name reads the key's default
// value. Any failure, such as a missing key, a missing value or a value too long for the buffer,
// gives the text "(missing)" that the tests compare against.
std::wstring UserClassValue(const wchar_t* subKey, const wchar_t* name) {
  wchar_t text[1024] = {};
  // RegGetValueW takes the buffer size in bytes, not characters: 1024 wide characters are 2048
  // bytes.
  DWORD size = sizeof text;
  const std::wstring key = std::wstring(kClassKey) + subKey;
  if (::RegGetValueW(HKEY_CURRENT_USER, key.c_str(), name, RRF_RT_REG_SZ, nullptr, text, &size) != ERROR_SUCCESS)
    return L"(missing)";
  return text;
}

// Splits at each '\n' and drops any text after the last one, so "a\nb" gives {"a"} and "a\nb\n"
// gives {"a", "b"}; empty text gives no lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  return lines;
}

// The reporter's own DllCanUnloadNow, found in the copy COM loaded.
HRESULT CanUnloadNow() {
  // GetModuleHandleA finds the DLL only if it is already in the process, here through
  // CoCreateInstance, and adds no reference; if it is not loaded the result is E_UNEXPECTED.
  const HMODULE loaded = ::GetModuleHandleA(kDllName);
  if (loaded == nullptr) return E_UNEXPECTED;
  using Entry = HRESULT(__stdcall*)();
  return reinterpret_cast<Entry>(reinterpret_cast<void*>(::GetProcAddress(loaded, "DllCanUnloadNow")))();
}

// Every test starts and ends with the class unregistered and both environment variables cleared,
// so a registration or fault list from one test cannot reach the next.
class UsageServer : public ::testing::Test {
 protected:
  void SetUp() override {
    // COM must be initialised on this thread before CoCreateInstance; CoUninitialize in TearDown
    // pairs with it.
    ASSERT_TRUE(SUCCEEDED(com::CoInitialize(nullptr)));
    ::SetEnvironmentVariableA("BRONDEL_FAULTS", nullptr);
    ::SetEnvironmentVariableA("USAGE_CALL_LOG", nullptr);
    ASSERT_EQ(CallServerEntry("DllUnregisterServer"), S_OK) << "the prefix starts without the reporter";
  }
  void TearDown() override {
    EXPECT_EQ(CallServerEntry("DllUnregisterServer"), S_OK);
    ::SetEnvironmentVariableA("BRONDEL_FAULTS", nullptr);
    ::SetEnvironmentVariableA("USAGE_CALL_LOG", nullptr);
    com::CoUninitialize();
  }

  // Installs the reporter for the current user as usage_register.exe does.
  void Register() {
    std::string error;
    ASSERT_TRUE(usage_installation::Install(Wide(DllPath()), &error)) << error;
  }

  // The out pointer is set to null first, so a failed creation leaves the null the tests check.
  com::HRESULT Create(usage_com::IUsageReporter** reporter) {
    *reporter = nullptr;
    return com::CoCreateInstance(usage_com::CLSID_UsageReporter, nullptr, com::CLSCTX_INPROC_SERVER,
                                 usage_com::IID_IUsageReporter, reinterpret_cast<void**>(reporter));
  }
};

TEST_F(UsageServer, ExportsExactlyTheComServerEntriesAndCarriesAVersion) {
  const test_common::PeExports exports = test_common::ReadPeExports(DllPath());
  ASSERT_EQ(exports.error, "");
  EXPECT_TRUE(exports.is64);
  EXPECT_EQ(exports.names, (std::vector<std::string>{"DllCanUnloadNow", "DllGetClassObject", "DllRegisterServer",
                                                     "DllUnregisterServer"}));
  EXPECT_EQ(exports.ordinalsWithoutName, 0u);
  DWORD handle = 0;
  // A size of zero means the DLL carries no version resource.
  const DWORD size = ::GetFileVersionInfoSizeA(DllPath().c_str(), &handle);
  ASSERT_GT(size, 0u);
  std::vector<char> block(size);
  ASSERT_TRUE(::GetFileVersionInfoA(DllPath().c_str(), 0, size, block.data()));
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  // The root block "\\" yields the VS_FIXEDFILEINFO structure; its file type must mark a DLL.
  ASSERT_TRUE(::VerQueryValueA(block.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
  EXPECT_EQ(fixed->dwFileVersionMS, 0x00010000u);
  EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_DLL));
}

TEST_F(UsageServer, CoCreateInstanceFindsTheReporterOnlyWhileItIsRegistered) {
  usage_com::IUsageReporter* reporter = nullptr;
  EXPECT_EQ(Create(&reporter), REGDB_E_CLASSNOTREG) << "not installed: the plug-in goes on without it";
  EXPECT_EQ(reporter, nullptr);
  // Before registration there is no InprocServer32 default value, so COM has nothing to load.
  EXPECT_EQ(UserClassValue(L"\\InprocServer32", nullptr), L"(missing)");

  Register();
  const std::string path = DllPath();
  EXPECT_EQ(UserClassValue(L"\\InprocServer32", nullptr), Wide(path));
  EXPECT_EQ(UserClassValue(L"\\InprocServer32", L"ThreadingModel"), L"Apartment");
  ASSERT_EQ(Create(&reporter), S_OK);
  ASSERT_NE(reporter, nullptr);
  EXPECT_NE(::GetModuleHandleA(kDllName), nullptr) << "COM loaded the reporter's DLL";
  // DllCanUnloadNow answers S_FALSE while an object is alive, then S_OK once the only reporter is
  // released.
  EXPECT_EQ(CanUnloadNow(), S_FALSE) << "an object is alive";
  reporter->Release();
  EXPECT_EQ(CanUnloadNow(), S_OK) << "the last object went with its release";

  ASSERT_EQ(CallServerEntry("DllUnregisterServer"), S_OK);
  // An empty subkey reads the class key's own default value, so "(missing)" shows that
  // unregistering removed the whole key, not only its subkey.
  EXPECT_EQ(UserClassValue(L"", nullptr), L"(missing)");
  EXPECT_EQ(Create(&reporter), REGDB_E_CLASSNOTREG) << "removed again";
}

TEST_F(UsageServer, EveryCallReachesTheCallLogTheEnvironmentNames) {
  test_common::TempFolder folder("usage_server_");
  const std::string log = folder.File("calls.txt");
  ::SetEnvironmentVariableA("USAGE_CALL_LOG", log.c_str());
  Register();
  usage_com::IUsageReporter* reporter = nullptr;
  ASSERT_EQ(Create(&reporter), S_OK);
  EXPECT_EQ(com::OleRun(reporter), S_OK);
  EXPECT_EQ(reporter->StartSession(0), S_OK);
  usage_com::UsageRecord record{};
  // Null entries become null BSTRs and appear in the log as null, while the empty string appears
  // as ""; the non-ASCII character is expected in the log in UTF-8.
  const char16_t* const texts[] = {u"Brondel Vexor plugin", u"2019.6.1", u"Brondel", u"B\u00dcRO-1", u"", nullptr,
                                   u"AutoCAD", nullptr};
  for (int i = 0; i < 8; ++i) record.slots[i] = texts[i] ? com::SysAllocString(texts[i]) : nullptr;
  EXPECT_EQ(reporter->ReportInstallation(record), S_OK);
  // SysFreeString does nothing for the null slots.
  for (com::BSTR slot : record.slots) com::SysFreeString(slot);
  EXPECT_EQ(reporter->EndSession(), S_OK);
  reporter->Release();
  EXPECT_EQ(Lines(test_common::ReadFile(log)),
            (std::vector<std::string>{
                "StartSession(0)",
                "ReportInstallation(\"Brondel Vexor plugin\", \"2019.6.1\", \"Brondel\", \"B\xC3\x9CRO-1\", "
                "\"\", null, \"AutoCAD\", null)",
                "EndSession()"}));
}

TEST_F(UsageServer, FaultSwitchesComeFromTheEnvironmentOfTheProcess) {
  test_common::TempFolder folder("usage_faults_");
  const std::string log = folder.File("calls.txt");
  ::SetEnvironmentVariableA("USAGE_CALL_LOG", log.c_str());
  Register();
  // A zero in run, start or end marks a field that is never used, because creation is expected to
  // fail in that case.
  const struct {
    const char* faults;
    com::HRESULT create;     // CoCreateInstance of the reporter's interface
    com::HRESULT run;        // OleRun of the new object
    com::HRESULT start;      // StartSession
    com::HRESULT end;        // EndSession
  } cases[] = {
      {"", S_OK, S_OK, S_OK, S_OK},
      {"usage.StartSession=0x8000FFFF,usage.EndSession", S_OK, S_OK, E_UNEXPECTED, E_FAIL},
      {"usage.Run", S_OK, E_FAIL, S_OK, S_OK},
      {"usage.QueryInterface", E_NOINTERFACE, 0, 0, 0},
      // Another group's switches are not the reporter's.
      {"win.CreateProcessA,vexor.getVersion", S_OK, S_OK, S_OK, S_OK},
      {"usage.StartSession=1", E_INVALIDARG, 0, 0, 0},  // not a failure HRESULT: the class is refused
      {"usage.NoSuchMethod", E_INVALIDARG, 0, 0, 0},
      {"usage.StartSession:0", E_INVALIDARG, 0, 0, 0},  // not a list in the grammar
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.faults);
    // The log is emptied before each case, so the lines checked below are that case's calls alone.
    test_common::WriteFile(log, "");
    ::SetEnvironmentVariableA("BRONDEL_FAULTS", c.faults);
    usage_com::IUsageReporter* reporter = nullptr;
    ASSERT_EQ(Create(&reporter), c.create);
    // A refused fault list shows up already at CoCreateInstance, and no interface pointer comes
    // back.
    if (FAILED(c.create)) {
      EXPECT_EQ(reporter, nullptr);
      continue;
    }
    EXPECT_EQ(com::OleRun(reporter), c.run);
    EXPECT_EQ(reporter->StartSession(0), c.start);
    EXPECT_EQ(reporter->EndSession(), c.end);
    reporter->Release();
    // Both calls appear in the log even when their fault switch makes them fail.
    EXPECT_EQ(Lines(test_common::ReadFile(log)), (std::vector<std::string>{"StartSession(0)", "EndSession()"}))
        << "a failing call is still recorded";
  }
  // Every object created across all cases has been released, so the DLL can be unloaded.
  EXPECT_EQ(CanUnloadNow(), S_OK);
}

}  // namespace
