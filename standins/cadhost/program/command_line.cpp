// The prompt loop of the command line.
#include "command_line.h"

#include <atomic>
#include <cstdio>
#include <exception>
#include <string>

#include "cadhost/control.h"
#include "cadhost/input_source.h"
#include "cadhost/names.h"
#include "platform/acad/print.h"
#include "platform/acad/host.h"
#include "platform/acad/registry.h"
#include "platform/win/window_state.h"

namespace cadhost {
namespace {

// Written by the print sink. It starts true so that the first prompt needs no leading line break.
bool atLineStart = true;
// Set by QUIT while a command runs; the loop reads it only after RunCommand returns.
bool quitRequested = false;
// Atomic because another thread reads it while the command thread writes it.
std::atomic<bool> commandRunning{false};  // read by the typed-input thread

void Print(const std::string& utf8) { acad::acutPrintf(L"%ls", WideFromUtf8(utf8).c_str()); }

std::string Trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Examples: "._LINE" looks up only the global name LINE; ".LINE" tries the local name and then the
// global one; "_" or "." alone leaves an empty name and finds nothing.
acad::AcEdCommand* Lookup(const std::wstring& typed) {
  auto* stack = acad::AcEdCommandStack::cast(acad::acrxSysRegistry()->at(acad::ACRX_COMMAND_DOCK));
  if (stack == nullptr) return nullptr;
  std::wstring name = typed;
  bool globalOnly = false;
  // "." asks for the built-in meaning and "_" for the global name; both may be combined in either order.
  while (!name.empty() && (name[0] == L'_' || name[0] == L'.')) {
    if (name[0] == L'_') globalOnly = true;
    name.erase(0, 1);
  }
  if (name.empty()) return nullptr;
  if (!globalOnly) {
    if (acad::AcEdCommand* command = stack->lookupLocalCmd(name.c_str())) return command;
  }
  return stack->lookupGlobalCmd(name.c_str());
}

}  // namespace

void InstallStandardOutput() {
  SetPrintSink([](const std::string& utf8) {
    if (utf8.empty()) return;
    std::fwrite(utf8.data(), 1, utf8.size(), stdout);
    std::fflush(stdout);
    // Only the last byte of each printed text decides whether the next prompt needs a line break
    // first.
    atLineStart = utf8.back() == '\n';
  });
}

bool AtLineStart() { return atLineStart; }

void RequestQuit() { quitRequested = true; }

void RunCommand(const std::string& typedName) {
  // A disabled main window takes no commands: another program has the user's attention.
  if (!win::IsWindowEnabled(static_cast<win::HWND>(acad::adsw_acadMainWnd()))) {
    Print("\n** The main window is disabled while another program runs: \"" + typedName + "\" was not taken. **\n");
    return;
  }
  const std::wstring typed = WideFromUtf8(typedName);
  acad::AcEdCommand* command = Lookup(typed);
  if (command == nullptr) {
    Print("Unknown command \"" + Utf8FromWide(UpperName(typed)) + "\".\n");
    return;
  }
  acad::AcRxFunctionPtr function = command->functionAddr();
  const std::string name = Utf8FromWide(command->globalName());
  // A break typed before the command started is no break of this command.
  ClearUserBreak();
  // exchange returns the previous value, so a command run from inside another command leaves the
  // flag true when it ends instead of clearing it.
  const bool outer = commandRunning.exchange(true);
  // Any exception is reported and swallowed, so a failing command does not end the prompt loop.
  try {
    function();
  } catch (const std::exception& failure) {
    Print("\nCommand " + name + " ended by an unhandled error: " + failure.what() + "\n");
  } catch (...) {
    Print("\nCommand " + name + " ended by an unhandled error.\n");
  }
  // Restored after both catch clauses, so the flag is reset even when the command threw.
  commandRunning = outer;
}

bool CommandRunning() { return commandRunning; }

void RunCommandLine() {
  // Cleared on entry so that a QUIT from an earlier run does not end this loop at once.
  quitRequested = false;
  while (!quitRequested) {
    if (!AtLineStart()) Print("\n");
    Print("Command: ");
    std::string line;
    const InputKind kind = NextInput(line);
    if (kind == InputKind::kEnd) {
      Print("\n");
      return;
    }
    if (kind == InputKind::kCancel) {
      // A cancel prints the host's cancel text and prompts again without running anything.
      Print(kCancelText);
      continue;
    }
    const std::string name = Trim(line);
    // A blank or whitespace-only line is ignored and the prompt is shown again.
    if (name.empty()) continue;
    RunCommand(name);
  }
}

}  // namespace cadhost
