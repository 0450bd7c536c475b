// The host's own commands.
//
// ARX lists, loads and unloads applications, and shows what the registry holds:
//   ?         loaded applications with their lock and MDI state
//   Load      asks for a file name and loads it (acedArxLoad)
//   Unload    asks for a name or path and unloads it (acedArxUnload)
//   Commands  registered commands, from the top of the command stack
//   Services  registered services
//   Menus     loaded partial menus: per loaded copy its path, menu group and entries
// QUIT ends the command line.
#include "builtin_commands.h"

#include <string>

#include "cadhost/applications.h"
#include "cadhost/menus.h"
#include "cadhost/names.h"
#include "cadhost/registry_view.h"
#include "command_line.h"
#include "platform/acad/app.h"
#include "platform/acad/input.h"
#include "platform/acad/print.h"
#include "platform/acad/registry.h"

namespace cadhost {
namespace {

constexpr const wchar_t* kHostGroup = L"ACAD";

void Print(const std::string& utf8) { acad::acutPrintf(L"%ls", WideFromUtf8(utf8).c_str()); }

std::wstring AskName(const wchar_t* prompt) {
  wchar_t answer[4096];
  if (acad::acedGetString(1, prompt, answer, sizeof answer / sizeof answer[0]) != acad::RTNORM) return L"";
  std::wstring name(answer);
  const auto first = name.find_first_not_of(L" \t\"");
  if (first == std::wstring::npos) return L"";
  return name.substr(first, name.find_last_not_of(L" \t\"") - first + 1);
}

void ListApplications() {
  for (const ApplicationInfo& application : LoadedApplications()) {
    Print(Utf8FromWide(application.name) + " - " + (application.locked ? "locked" : "unlocked") +
          (application.mdiAware ? ", MDI-aware" : "") + "\n");
  }
}

void ListCommands() {
  for (const CommandInfo& command : RegisteredCommands()) {
    Print(Utf8FromWide(command.group) + ": " + Utf8FromWide(command.globalName) + " (" +
          Utf8FromWide(command.localName) + ")\n");
  }
}

void ListServices() {
  for (const std::wstring& service : RegisteredServices()) Print(Utf8FromWide(service) + "\n");
}

// Each loaded copy's path, then its group and every entry with the command it runs.
void ListMenus() {
  for (const LoadedMenu& menu : LoadedMenus()) {
    Print(Utf8FromWide(menu.requestedPath) + "\n  group " + menu.menu.group + "\n");
    for (const MenuEntry& entry : menu.menu.entries) {
      Print("  " + entry.place + ": " + entry.label + " -> " + entry.command + "\n");
    }
  }
}

void UnloadApplication(const std::wstring& name) {
  if (acad::acedArxUnload(name.c_str()) == acad::RTNORM) {
    Print(Utf8FromWide(name) + " successfully unloaded.\n");
  } else {
    Print(LastApplicationError() + "\n");
  }
}

void ArxCommand() {
  acad::acedInitGet(0, L"? Load Unload Commands Services Menus");
  wchar_t option[32];
  const int status =
      acad::acedGetKword(L"\nEnter an option [?/Load/Unload/Commands/Services/Menus]: ", option, 32);
  if (status != acad::RTNORM) return;
  const std::wstring chosen(option);
  if (chosen == L"?") {
    ListApplications();
  } else if (chosen == L"Load") {
    const std::wstring path = AskName(L"\nEnter ARX/DBX file name to load: ");
    if (!path.empty()) LoadApplication(Utf8FromWide(path));
  } else if (chosen == L"Unload") {
    const std::wstring name = AskName(L"\nEnter ARX/DBX file name to unload: ");
    if (!name.empty()) UnloadApplication(name);
  } else if (chosen == L"Commands") {
    ListCommands();
  } else if (chosen == L"Services") {
    ListServices();
  } else if (chosen == L"Menus") {
    ListMenus();
  }
}

void QuitCommand() { RequestQuit(); }

}  // namespace

bool LoadApplication(const std::string& path) {
  if (acad::acedArxLoad(WideFromUtf8(path).c_str()) == acad::RTNORM) return true;
  Print(LastApplicationError() + "\n");
  return false;
}

void RegisterBuiltinCommands() {
  auto* stack = acad::AcEdCommandStack::cast(acad::acrxSysRegistry()->at(acad::ACRX_COMMAND_DOCK));
  stack->addCommand(kHostGroup, L"ARX", L"ARX", acad::ACRX_CMD::MODAL, &ArxCommand);
  stack->addCommand(kHostGroup, L"QUIT", L"QUIT", acad::ACRX_CMD::MODAL, &QuitCommand);
}

}  // namespace cadhost
