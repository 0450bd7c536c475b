// The main plug-in module's entry: command and service registration, companion modules, start-up line.
#include "modules/plugin_entry.h"

#include <string>

#include "modules/bronsil_command.h"
#include "support/caught_exception.h"
#include "support/diagnostics.h"
#include "platform/acad/registry.h"
#include "platform/win/codepage.h"
#include "platform/win/current_directory.h"
#include "modules/plugin_names.h"

namespace {

// Group and service names are narrow texts; the host takes them wide (ANSI code page).
std::wstring WideName(const char* name) {
  // needed counts the terminator, which the resize drops; a failed conversion gives an empty name.
  const int needed = win::MultiByteToWideChar(win::CP_ACP, 0, name, -1, nullptr, 0);
  if (needed <= 0) return std::wstring();
  std::wstring wide(static_cast<std::size_t>(needed), L'\0');
  win::MultiByteToWideChar(win::CP_ACP, 0, name, -1, wide.data(), needed);
  wide.resize(static_cast<std::size_t>(needed - 1));
  return wide;
}

acad::AcEdCommandStack* CommandStack() {
  // Null when the registry holds no command stack; both callers check before use.
  return acad::AcEdCommandStack::cast(acad::acrxSysRegistry()->at(acad::ACRX_COMMAND_DOCK));
}

void RegisterCommands() {
  if (acad::AcEdCommandStack* stack = CommandStack()) {
    // One modal command, with global and local names both "BronSIL", in the BRON_CMDS group and
    // run by BronSILCommand.
    stack->addCommand(WideName(kCommandGroupName).c_str(), kCommandName, kCommandName, acad::ACRX_CMD::MODAL,
                      &BronSILCommand, nullptr, -1, acad::AcRxResourceInstance::empty(), nullptr);
  }
  acad::acrxRegisterService(WideName(kServiceName).c_str());
}

void RemoveRegistrations() {
  if (acad::AcEdCommandStack* stack = CommandStack()) stack->removeGroup(WideName(kCommandGroupName).c_str());
  auto* services = acad::AcRxDictionary::cast(acad::acrxSysRegistry()->at(acad::ACRX_SERVICE_DICTIONARY));
  // remove hands back the removed service object, which is deleted here; deleting a null pointer
  // does nothing.
  if (services != nullptr) delete services->remove(WideName(kServiceName).c_str());
}

int InitApplication(ModuleTable table) {
  char folder[win::MAX_PATH];
  // GetModuleFolder clears folder first, so a failed lookup leaves it empty.
  GetModuleFolder(kPluginFileName, folder, sizeof folder);
  win::SetCurrentDirectoryA(folder);
  for (int i = 0; i < table.activeCount; ++i) {
    // Rows are loaded in table order. On the first failure, the index is printed and the rows
    // already loaded as libraries are freed.
    if (LoadModule(table.rows[i], folder) != 0) {
      support::PrintToCommandLine("Errors in modules - Application not loaded\n");
      support::PrintToCommandLine("Module not loaded: %d\n", i);
      UnloadModules(table);
      return -1;
    }
  }
  support::PrintToCommandLine("\n%s successfully loaded.\n", support::kProductTitle);
  return 0;
}

}  // namespace

acad::AcRx::AppRetCode PluginEntryPoint(acad::AcRx::AppMsgCode message, void* packet, ModuleTable table) {
  switch (message) {
    case acad::AcRx::kInitAppMsg: {
      // Commands and the service are registered before the modules load, so a failed load must
      // take them back before returning kRetError.
      RegisterCommands();
      if (InitApplication(table) != 0) {
        RemoveRegistrations();
        return acad::AcRx::kRetError;
      }
      // Only a fully loaded plug-in is unlocked and registered MDI-aware.
      acad::acrxUnlockApplication(packet);
      if (auto* linker = acad::AcRxDynamicLinker::cast(acad::acrxSysRegistry()->at(acad::ACRX_DYNAMIC_LINKER))) {
        linker->registerAppMDIAware(packet);
      }
      return acad::AcRx::kRetOK;
    }
    case acad::AcRx::kUnloadAppMsg:
      // Libraries are freed before the command group and the service are removed.
      UnloadModules(table);
      RemoveRegistrations();
      return acad::AcRx::kRetOK;
    default:
      return acad::AcRx::kRetOK;
  }
}
