// The release loader module: loads the partial menu, then the product-database library, the geometry
// library and the main plug-in built for this release. It owns no command.
#include <cstring>
#include <cwchar>

#include "support/caught_exception.h"
#include "support/diagnostics.h"
#include "modules/module_export.h"
#include "modules/module_table.h"
#include "platform/acad/app.h"
#include "platform/acad/menu.h"
#include "platform/acad/registry.h"
#include "platform/win/codepage.h"
#include "platform/win/environment.h"
#include "platform/win/module.h"

namespace {

constexpr const char* kLoaderFileName = "Brondel_Load_R22_x64.arx";
constexpr const wchar_t* kMenuFileName = L"BrondelVexo.cuix";
constexpr const wchar_t* kMenuFolder = L"Brondel\\Brondel Vexor plugin for AutoCAD";
constexpr const char* kProgramDataVariable = "PROGRAMDATA";
constexpr std::size_t kPathLength = 260;

ModuleEntry moduleTable[] = {
    {"Qbase640.dll", nullptr},
    {"Vivev640.dll", nullptr},
    {"Brondel_R22_x64.arx", nullptr},
};
constexpr int kActiveModuleCount = 3;

ModuleTable Table() { return ModuleTable{moduleTable, kActiveModuleCount}; }

// A path of the ANSI code page, as the module's folder comes, into a wide path buffer; a text that does not
// fit gives an empty one. (The C runtime's multibyte conversion would follow the process locale, which need
// not be the ANSI code page: a folder named with an accent would not convert, and the menu would be missed.)
void WidenInto(const char* text, wchar_t (&wide)[kPathLength]) {
  wide[0] = L'\0';
  const int count = win::MultiByteToWideChar(win::CP_ACP, 0, text, -1, wide, static_cast<int>(kPathLength));
  if (count <= 0) wide[0] = L'\0';
}

// Unloads the menu of this path (so that loading it again does not add a second copy), then loads it.
// A path that does not fit the buffer is not tried.
bool ReloadMenu(int formatted, const wchar_t* path) {
  if (formatted < 0 || static_cast<std::size_t>(formatted) >= kPathLength) return false;
  acad::acedUnloadPartialMenu(path);
  return acad::acedLoadPartialMenu(path);
}

void LoadMenu(const char* loaderFolder) {
  // Not set reads as empty; a value too long for a path buffer gives no path to try.
  char programData[kPathLength] = {};
  const win::DWORD length = win::GetEnvironmentVariableA(kProgramDataVariable, programData, sizeof programData);
  wchar_t menuPath[kPathLength];
  if (length < sizeof programData) {
    wchar_t wideProgramData[kPathLength];
    WidenInto(programData, wideProgramData);
    const int formatted =
        std::swprintf(menuPath, kPathLength, L"%ls\\%ls\\%ls", wideProgramData, kMenuFolder, kMenuFileName);
    if (ReloadMenu(formatted, menuPath)) return;
  }

  wchar_t wideFolder[kPathLength];
  WidenInto(loaderFolder, wideFolder);
  const int formatted = std::swprintf(menuPath, kPathLength, L"%ls\\%ls", wideFolder, kMenuFileName);
  ReloadMenu(formatted, menuPath);
}

int InitLoader() {
  char folder[kPathLength] = {};
  win::HMODULE module = win::GetModuleHandleA(kLoaderFileName);
  if (module == nullptr) {
    support::PrintToCommandLine("Error: Cannot find module handle: %s\n", kLoaderFileName);
  } else {
    const win::DWORD length = win::GetModuleFileNameA(module, folder, sizeof folder);
    if (length == 0 || length >= sizeof folder) {
      std::memset(folder, 0, sizeof folder);
      support::PrintToCommandLine("Error: Cannot get modulename: %s\n", kLoaderFileName);
      support::PrintToCommandLine("Error: Cannot find module handle: %s\n", kLoaderFileName);
    } else {
      CutAtLastSeparator(folder);
    }
  }

  LoadMenu(folder);

  for (int i = 0; i < kActiveModuleCount; ++i) {
    support::PrintToCommandLine("module: %s\n", moduleTable[i].name);
    if (LoadModule(moduleTable[i], folder) != 0) {
      support::PrintToCommandLine("Errors in modules - Application not loaded\n");
      UnloadModules(Table());
      return -1;
    }
  }
  support::PrintToCommandLine("\n%s successfully loaded.\n", support::kProductTitle);
  return 0;
}

}  // namespace

extern "C" BRONDEL_MODULE_EXPORT acad::AcRx::AppRetCode acrxEntryPoint(acad::AcRx::AppMsgCode message,
                                                                        void* packet) {
  switch (message) {
    case acad::AcRx::kInitAppMsg:
      InitLoader();  // the loader stays loaded even when a module failed
      acad::acrxUnlockApplication(packet);
      if (auto* linker = acad::AcRxDynamicLinker::cast(acad::acrxSysRegistry()->at(acad::ACRX_DYNAMIC_LINKER))) {
        linker->registerAppMDIAware(packet);
      }
      return acad::AcRx::kRetOK;
    case acad::AcRx::kUnloadAppMsg:
      UnloadModules(Table());
      return acad::AcRx::kRetOK;
    default:
      return acad::AcRx::kRetOK;
  }
}
