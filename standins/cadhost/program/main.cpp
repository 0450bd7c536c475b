// cadhost: the CAD host's command line. See docs/cadhost.md.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "builtin_commands.h"
#include "cadhost/applications.h"
#include "cadhost/control.h"
#include "cadhost/host_settings.h"
#include "cadhost/input_source.h"
#include "cadhost/drawing.h"
#include "cadhost/drawing_ui.h"
#include "command_line.h"
#include "console.h"
#include "drawing_commands.h"
#include "options.h"
#include "status_line.h"
#include "typed_input.h"

// Exit status is 2 for a bad argument, an unreadable script, a drawing that will not open or an
// application that will not load. It is 1 when only the final save fails, and 0 otherwise.
int main(int argc, char** argv) {
  cadhost::Options options;
  std::string error;
  cadhost::PrepareStandardStreams();
  if (!cadhost::ParseOptions(cadhost::ProgramArguments(argc, argv), options, error)) {
    std::cerr << "cadhost: " << error << "\n" << cadhost::UsageText();
    return 2;
  }
  if (options.help) {
    std::cout << cadhost::UsageText();
    return 0;
  }

  // The stream is held by a shared_ptr so that the lambda given to SetInputReader keeps it alive
  // after this block ends.
  auto script = std::make_shared<std::ifstream>();
  std::optional<cadhost::TypedInput> typedInput;  // its reading thread ends with main, on every way out
  if (!options.script.empty()) {
    script->open(std::filesystem::u8path(options.script));
    if (!*script) {
      std::cerr << "cadhost: cannot read the script file \"" << options.script << "\"\n";
      return 2;
    }
    // Each call yields one script line, and false at end of file ends the input. The second
    // argument turns on echo, so script answers are shown as if typed.
    cadhost::SetInputReader([script](std::string& line) { return static_cast<bool>(std::getline(*script, line)); },
                            true);
  } else {
    // A terminal shows what the user types; piped input is shown like a script's.
    typedInput.emplace(cadhost::kStandardInput, !cadhost::IsTerminal(cadhost::kStandardInput));
  }

  // The host thread, the output, the status line, the commands and the dialogs are all installed
  // before a drawing is opened or an application loaded.
  cadhost::InitialiseHostThread();
  cadhost::InstallStandardOutput();
  cadhost::InstallStatusLine(options.escapeAtMeter);
  cadhost::SetRelease(options.releaseMajor, options.releaseMinor);
  cadhost::RegisterBuiltinCommands();
  cadhost::RegisterDrawingCommands();
  cadhost::InstallCommandLineMessageBoxes();
  cadhost::InstallCommandLineDialogs();
  if (options.refuseQueuedInput) cadhost::RefuseQueuedInput(2 /* eNotApplicable */);
  // Queued command text is reported with the command echo it was queued under; it may be queued without echo.
  cadhost::SetQueuedTextObserver([](const cadhost::QueuedTextRecord& record) {
    std::string shown;
    // Each newline in queued text is printed as the two characters \n, so one record stays on one
    // line of standard error. For example, "LINE\n" is shown as "LINE\\n".
    for (char c : record.text) shown += c == '\n' ? std::string("\\n") : std::string(1, c);
    std::fprintf(stderr, "cadhost: queued input \"%s\" (CMDECHO %d, echo %s)%s\n", shown.c_str(), record.cmdecho,
                 record.echo ? "on" : "off", record.status != 0 ? ", refused" : "");
  });
  // A drawing that fails to open stops the program before any application is loaded; error holds
  // the reason.
  if (!options.drawing.empty() && !cadhost::OpenDrawing(options.drawing, error)) {
    std::cerr << "cadhost: cannot open the drawing: " << error << "\n";
    return 2;
  }
  // The script is written for the applications it was given; without one of them it does not run.
  for (const std::string& module : options.loads) {
    if (!cadhost::LoadApplication(module)) {
      std::cerr << "cadhost: cannot load the application \"" << module << "\"\n";
      // Applications loaded before the failing one are unloaded, and stdout is flushed so that
      // what they printed is written before returning.
      cadhost::UnloadAllApplications();
      std::fflush(stdout);
      return 2;
    }
  }

  // The probe brackets only RunCommandLine, so the report covers the session's commands and not
  // start-up or shutdown.
  if (options.reportMessageWait) cadhost::StartMessageWaitProbe();
  cadhost::RunCommandLine();
  if (options.reportMessageWait) {
    const cadhost::MessageWaitReport wait = cadhost::StopMessageWaitProbe();
    std::fprintf(stderr,
                 "cadhost: message wait: %d progress meters, %d probe messages taken, longest wait %.1f ms, longest "
                 "between break checks %.1f ms, longest meter %.1f ms\n",
                 wait.meters, wait.messagesTaken, wait.longestWaitMs, wait.longestBetweenBreakChecksMs,
                 wait.longestMeterMs);
  }
  int status = 0;
  // A failed save still goes on to unload the applications and end the host thread; only the
  // status becomes 1.
  if (!options.saveDrawing.empty() && !cadhost::SaveDrawing(options.saveDrawing, error)) {
    std::cerr << "cadhost: the drawing was not saved: " << error << "\n";
    status = 1;
  }
  cadhost::UnloadAllApplications();
  cadhost::EndHostThread();
  std::fflush(stdout);
  return status;
}
