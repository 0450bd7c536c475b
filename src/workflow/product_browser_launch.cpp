// RunProductBrowser: starts the product browser beside the plug-in module and waits for it while the host's
// main window is disabled and its messages keep flowing.
#include <string>
#include <vector>

#include "command_texts.h"
#include "product_names.h"
#include "drawing/wait_cursor.h"
#include "platform/acad/host.h"
#include "platform/win.h"
#include "workflow/plugin_resources.h"
#include "modules/plugin_names.h"
#include "support/caught_exception.h"
#include "support/diagnostics.h"
#include "support/utilities.h"
#include "workflow/vx_conn.h"

namespace {

// The drive and folder of a file path, with its trailing separator.
std::string FolderOf(const std::string& path) {
  const std::size_t separator = path.find_last_of("\\/");
  if (separator != std::string::npos) return path.substr(0, separator + 1);
  return path.size() >= 2 && path[1] == ':' ? path.substr(0, 2) : std::string();
}

win::INT_PTR PlaceholderProcedure(win::HWND, win::UINT, win::WPARAM, win::LPARAM) { return 0; }

// The placeholder popup that stands for the browser among the host's windows: no task-bar button.
win::HWND ShowPlaceholder(win::HMODULE module) {
  win::HWND placeholder = win::CreateDialogParamA(module, win::MAKEINTRESOURCEA(plugin_resources::kPlaceholderDialog), nullptr,
                                                  &PlaceholderProcedure, 0);
  if (placeholder == nullptr) return nullptr;
  const win::LONG_PTR exStyle = win::GetWindowLongPtrA(placeholder, win::GWL_EXSTYLE);
  win::SetWindowLongPtrA(placeholder, win::GWL_EXSTYLE,
                         (exStyle | win::WS_EX_TOOLWINDOW) & ~static_cast<win::LONG_PTR>(win::WS_EX_APPWINDOW));
  win::ShowWindow(placeholder, win::SW_SHOW);
  win::SetForegroundWindow(placeholder);
  return placeholder;
}

// Sleeps until the process has ended, delivering the thread's messages meanwhile.
void PumpUntilEnded(win::HANDLE process) {
  for (;;) {
    win::WaitMessage();
    if (win::WaitForSingleObject(process, 0) == win::WAIT_OBJECT_0) return;
    support::DispatchPendingMessages();
  }
}

// The host's main window disabled and the placeholder shown for the length of the wait; the restore runs on
// every way out, an exception from a dispatched message included.
class BrowserWait {
 public:
  explicit BrowserWait(win::HMODULE module)
      : mainWindow_(static_cast<win::HWND>(acad::adsw_acadMainWnd())), focus_(win::GetFocus()) {
    win::EnableWindow(mainWindow_, 0);
    placeholder_ = ShowPlaceholder(module);
  }
  ~BrowserWait() {
    win::EnableWindow(mainWindow_, 1);
    if (placeholder_ != nullptr) win::DestroyWindow(placeholder_);
    win::SetForegroundWindow(mainWindow_);
    win::SetFocus(focus_);
  }
  BrowserWait(const BrowserWait&) = delete;
  BrowserWait& operator=(const BrowserWait&) = delete;

 private:
  win::HWND mainWindow_;
  win::HWND focus_;
  win::HWND placeholder_ = nullptr;
};

}  // namespace

int RunProductBrowser(VxConn& conn, const char* exeName, const char* commandWord, const char* pageAddress,
                      const char* title) {
  for (const char* text : {exeName, commandWord, pageAddress, title}) {
    if (text == nullptr || *text == '\0') return -1;
  }
  VXUtils::VXWaitCursor waitCursor(true, win::IDC_WAIT);
  conn.browserProcess = nullptr;

  win::HMODULE module = win::GetModuleHandleA(PluginModuleFileName());
  if (module == nullptr) throw kPluginNotLoadedText;
  std::vector<char> modulePath(4096);
  const win::DWORD pathLength = win::GetModuleFileNameA(module, modulePath.data(), static_cast<win::DWORD>(modulePath.size()));
  if (pathLength == 0 || pathLength >= modulePath.size()) throw kPluginNotLoadedText;
  const std::string programPath = FolderOf(std::string(modulePath.data(), pathLength)) + exeName;

  const std::string text =
      std::string("run /") + commandWord + " \"" + pageAddress + "\" \"" + title + "\"";
  std::vector<char> commandLine(text.begin(), text.end());
  commandLine.push_back('\0');

  win::PROCESS_INFORMATION process{};
  bool started = false;
  {
    BrowserWait wait(module);
    win::STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    started = win::CreateProcessA(programPath.c_str(), commandLine.data(), nullptr, nullptr, 0,
                                  win::CREATE_DEFAULT_ERROR_MODE, nullptr, nullptr, &startup, &process) == 1;
    if (started) {
      // Nothing waits on the browser's thread: its handle goes at once, so no way out of the wait leaves it open.
      win::CloseHandle(process.hThread);
      conn.browserProcess = process.hProcess;
      PumpUntilEnded(process.hProcess);
      conn.browserProcess = nullptr;
    } else {
      support::PrintToCommandLine(kCannotExecuteFormat, support::kProductTitle, programPath.c_str());
    }
  }

  if (!started) return -1;
  win::DWORD exitCode = 0;
  win::GetExitCodeProcess(process.hProcess, &exitCode);
  win::CloseHandle(process.hProcess);
  conn.EnableProjectFileAccessCheck(false);
  // Only the browser's own Export code counts: a crash or a kill also ends with a code that is not 0.
  if (exitCode == kBrowserExportExitCode) return 0;
  if (exitCode != 0)
    support::PrintToCommandLine(kBrowserEndedFormat, support::kProductTitle, static_cast<unsigned long>(exitCode));
  return -1;
}
