/*
 * Sets up and tears down a VxConn session. The constructor fixes the default work folder beside
 * the plug-in module. Initialize binds Vexor, checks the project, starts OLE, names the session,
 * picks or makes the work folder, opens the session document and starts the usage reporter's
 * session. Uninitialize undoes these steps and clears each handle and flag it releases, so the
 * second call from the destructor skips them.
 */
#include "workflow/vx_conn.h"

#include <cstdio>
#include <cstring>

#include "workflow/com_error.h"
#include "modules/module_table.h"
#include "modules/plugin_names.h"
#include "platform/qbase640.h"
#include "platform/usage_com.h"
#include "platform/win/files.h"
#include "platform/win/process.h"
#include "platform/win/temp_files.h"
#include "platform/win/tick.h"
#include "support/caught_exception.h"
#include "support/diagnostics.h"
#include "support/md5.h"
#include "web/web_access.h"
#include "work_folder.h"

namespace {

// Passed to CheckVexorProject; when that check fails, Initialize prints kCannotStart and returns
// -1.
constexpr int kRequiredVexorVersion = 20091200;
constexpr char kCannotStart[] = "\n%s: Can not start application, Vexor is not loaded.\n";

// The configurator's name for this run: the MD5 digest of the tick count's decimal text, in upper-case hex.
std::string MakeSessionId(win::DWORD ticks) {
  // Sixteen bytes hold the longest int text, eleven characters with the sign, plus the terminator;
  // a tick count above INT_MAX is written as a negative number.
  char text[16];
  const int length = std::snprintf(text, sizeof text, "%d", static_cast<int>(ticks));
  char hex[33] = {};
  support::Md5HexDigest(hex, sizeof hex, text, static_cast<std::size_t>(length));
  return hex;
}

// The usage reporter when it is installed and runs; null otherwise.
usage_com::IUsageReporter* BindUsageReporter() {
  com::IUnknown* unknown = nullptr;
  if (com::FAILED(com::CoCreateInstance(usage_com::CLSID_UsageReporter, nullptr, com::CLSCTX_ALL, com::IID_IUnknown,
                                        reinterpret_cast<void**>(&unknown))) ||
      unknown == nullptr) {
    return nullptr;
  }
  usage_com::IUsageReporter* reporter = nullptr;
  if (com::SUCCEEDED(com::OleRun(unknown)))
    unknown->QueryInterface(usage_com::IID_IUsageReporter, reinterpret_cast<void**>(&reporter));
  // The IUnknown is released on every path from here on; a returned reporter holds its own
  // reference, which the destructor releases.
  unknown->Release();
  return reporter;
}

}  // namespace

VxConn::VxConn() {
  qbsetwarningmode(0);
  support::SetReportFlags(0x1081, 0x1081, 0x3080, 0x0080);
  browserProcess = nullptr;
  deviceElement = xml::Element();
  workFolder[0] = '\0';
  // Without the module the folder part stays empty and the text is "/Brondel".
  GetModuleFolder(PluginModuleFileName(), defaultWorkFolder, 259);
  // Each strncat copies at most the room left before the terminator, so an over-long module folder
  // cuts the text short rather than overrunning the array.
  std::strncat(defaultWorkFolder, "/", sizeof defaultWorkFolder - std::strlen(defaultWorkFolder) - 1);
  std::strncat(defaultWorkFolder, "Brondel", sizeof defaultWorkFolder - std::strlen(defaultWorkFolder) - 1);
}

VxConn::~VxConn() {
  // Runs before the release, because Uninitialize ends the reporter's session through the pointer.
  Uninitialize();
  if (usageReporter != nullptr) {
    usageReporter->Release();
    usageReporter = nullptr;
  }
}

int VxConn::Initialize() {
  int result = -1;
  try {
    const int bound = VXComUtils::Initialize();
    if (bound < 0) {
      support::PrintToCommandLine(kCannotStart, support::kProductTitle);
      // The negative code from VXComUtils::Initialize is passed on unchanged.
      return bound;
    }
    SetLogFlags(true, true, false);
    if (!CheckVexorProject(kRequiredVexorVersion)) {
      support::PrintToCommandLine(kCannotStart, support::kProductTitle);
      return -1;
    }
    // Recorded so that Uninitialize calls OleUninitialize only after a successful OleInitialize.
    if (com::SUCCEEDED(com::OleInitialize(nullptr))) oleInitialized_ = true;
    // Kept when already set, so the configurator sees the same session name after a second
    // Initialize.
    if (sessionId.empty()) sessionId = MakeSessionId(win::GetTickCount());
    // A "Brondel" that is a file is no work folder.
    const win::DWORD attributes = win::GetFileAttributesA(defaultWorkFolder);
    if (attributes != win::INVALID_FILE_ATTRIBUTES && (attributes & win::FILE_ATTRIBUTE_DIRECTORY) != 0) {
      std::memcpy(workFolder, defaultWorkFolder, sizeof workFolder);
    } else {
      MakeTemporaryWorkFolder(workFolder, sizeof workFolder);
    }
    // SelectDuct and the command reach this root through FirstChildElement, so the duct and device
    // elements are written under it.
    sessionDocument.InsertEndChild(xml::Element("BrondelVexor"));
    deviceElement = xml::Element();
    result = 0;
  } catch (...) {
    support::PrintCaughtException("Failed to initialize application. Vexor is not loaded.", __FILE__, __LINE__,
                                  "VxConn::Initialize");
    result = -1;
  }
  // Outside the try: the reporter is bound even when set-up failed, and a failed session start
  // leaves Initialize as a ComError exception, whatever result holds.
  if (usageReporter == nullptr) usageReporter = BindUsageReporter();
  if (usageReporter != nullptr) {
    const com::HRESULT started = usageReporter->StartSession(0);
    if (com::FAILED(started)) throw ComError(started, "the usage reporter's session start");
  }
  return result;
}

int VxConn::Uninitialize() {
  int result = 0;
  if (browserProcess != nullptr) {
    // A browser that is still running is stopped here, so it does not outlive the session.
    win::TerminateProcess(browserProcess, static_cast<win::UINT>(-1));
    win::CloseHandle(browserProcess);
    browserProcess = nullptr;
  }
  if (oleInitialized_) {
    com::OleUninitialize();
    oleInitialized_ = false;
  }
  // OR with a negative code keeps result negative.
  result |= VXComUtils::Uninitialize();
  // Only a temporary work folder is deleted; the Brondel folder beside the module is kept between
  // runs.
  if (workFolder[0] != '\0' && defaultWorkFolder[0] != '\0' && std::strcmp(workFolder, defaultWorkFolder) != 0) {
    DeleteFolderTree(workFolder);
    workFolder[0] = '\0';  // gone: a second teardown must not look for it again
  }
  deviceElement = xml::Element();
  if (usageReporter != nullptr) usageReporter->EndSession();  // the teardown goes on whatever it answers
  return result;
}
