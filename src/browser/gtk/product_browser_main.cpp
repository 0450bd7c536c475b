// The product browser program: shows the configurator page given on the command line in a dialog with Export
// and Cancel, and ends with 1 after Export, 0 otherwise. It reports nothing else, anywhere.
#include <fcntl.h>
#include <gtk/gtk.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "browser/browser_command_line.h"
#include "browser/gtk/browser_dialog.h"
#include "browser/gtk/browser_site.h"
#include "browser/browser_texts.h"
#include "browser/gtk/export_supervisor.h"
#include "browser/gtk/sandbox_probe.h"

namespace {

// The program shows no messages of its own; neither do GTK and the engine, unless messages are asked for.
void SilenceDiagnostics() {
  if (std::getenv("G_MESSAGES_DEBUG") != nullptr) return;
  const int devNull = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (devNull < 0) return;
  dup2(devNull, STDERR_FILENO);
  close(devNull);
}

// The graphics driver would keep compiled shaders in the user's cache folder; the program writes no file.
void KeepNoShaderCache() { setenv("MESA_SHADER_CACHE_DISABLE", "true", 1); }

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace

int main(int argc, char** argv) {
  const int reportFd = browser::StartExportSupervisor();
  SilenceDiagnostics();

  const std::string line = browser::JoinProgramArguments(argc, argv);
  const browser::BrowserArguments args = browser::ParseBrowserArguments(browser::SkipProgramName(line));
  const browser::BrowserTexts texts = browser::DecodeBrowserArguments(args, browser::GetModuleVersionText(nullptr));
  const std::string programPath = browser::ProgramPath();

  // The sandbox trial runs while the display connection is made.
  browser::SandboxTrial sandboxTrial;
  KeepNoShaderCache();
  // No display (or no window system at all): the dialog cannot be made.
  if (!gtk_init_check(nullptr, nullptr)) _exit(0);
  browser::PrepareBrowserEngine(FolderOf(programPath), sandboxTrial.Succeeded());
  const int result = browser::RunBrowserDialog(texts, browser::WaitingPagePath(programPath));
  if (result == browser::kExportButtonId) browser::ReportExport(reportFd);
  // The browser goes away with the process; nothing is left to save.
  _exit(result == browser::kExportButtonId ? 1 : 0);
}
