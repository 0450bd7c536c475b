// OPEN asks for a drawing file and makes it current; QSAVE saves the drawing to its file (a new drawing asks
// for one, like SAVEAS); SAVEAS asks for a file name and saves there.
#include "drawing_commands.h"

#include <string>

#include "cadhost/drawing.h"
#include "cadhost/names.h"
#include "platform/acad/input.h"
#include "platform/acad/print.h"
#include "platform/acad/registry.h"

namespace cadhost {
namespace {

// The command group under which OPEN, QSAVE and SAVEAS are registered.
constexpr const wchar_t* kHostGroup = L"ACAD";

void Print(const std::string& utf8) { acad::acutPrintf(L"%ls", WideFromUtf8(utf8).c_str()); }

// Reads an answer that may contain spaces, then trims leading and trailing spaces, tabs and double
// quotes. It returns "" when the prompt is cancelled or the answer holds only those characters.
// For example, ` "C:\a b.dwg" ` becomes `C:\a b.dwg`.
std::string AskFileName(const wchar_t* prompt) {
  wchar_t answer[4096];
  if (acad::acedGetString(1, prompt, answer, sizeof answer / sizeof answer[0]) != acad::RTNORM) return "";
  std::wstring name(answer);
  const auto first = name.find_first_not_of(L" \t\"");
  if (first == std::wstring::npos) return "";
  return Utf8FromWide(name.substr(first, name.find_last_not_of(L" \t\"") - first + 1));
}

// On success this prints DrawingPath() rather than path, because QSAVE passes an empty path and
// the message must still name the file.
void SaveTo(const std::string& path) {
  std::string error;
  if (SaveDrawing(path, error))
    Print("Drawing saved to " + DrawingPath() + ".\n");
  else
    Print("The drawing was not saved: " + error + "\n");
}

void SaveAsCommand() {
  const std::string path = AskFileName(L"\nSave drawing as: ");
  if (!path.empty()) SaveTo(path);
}

// A drawing with no path yet goes through SAVEAS's prompt. Otherwise an empty path is handed on,
// and the message names the drawing's current path.
void QuickSaveCommand() {
  if (DrawingPath().empty())
    SaveAsCommand();
  else
    SaveTo("");
}

void OpenCommand() {
  const std::string path = AskFileName(L"\nDrawing file to open: ");
  // An empty answer (cancelled or blank) opens nothing and prints nothing.
  if (path.empty()) return;
  std::string error;
  if (OpenDrawing(path, error))
    Print("Opened " + path + ".\n");
  else
    Print("The drawing was not opened: " + error + "\n");
}

}  // namespace

// Each command is registered with the same global and local name in the dock's command stack.
void RegisterDrawingCommands() {
  auto* stack = acad::AcEdCommandStack::cast(acad::acrxSysRegistry()->at(acad::ACRX_COMMAND_DOCK));
  stack->addCommand(kHostGroup, L"OPEN", L"OPEN", acad::ACRX_CMD::MODAL, &OpenCommand);
  stack->addCommand(kHostGroup, L"QSAVE", L"QSAVE", acad::ACRX_CMD::MODAL, &QuickSaveCommand);
  stack->addCommand(kHostGroup, L"SAVEAS", L"SAVEAS", acad::ACRX_CMD::MODAL, &SaveAsCommand);
}

}  // namespace cadhost
