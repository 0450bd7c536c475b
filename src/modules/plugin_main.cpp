// The main plug-in module: its companion-module table and its exported entry point.
#include "modules/module_export.h"
#include "modules/plugin_entry.h"

namespace {

// One row, inactive: the module loads and frees no companion module.
ModuleEntry moduleTable[] = {{"Qgeom310.dll", nullptr}};
constexpr int kActiveModuleCount = 0;

}  // namespace

extern "C" BRONDEL_MODULE_EXPORT acad::AcRx::AppRetCode acrxEntryPoint(acad::AcRx::AppMsgCode message,
                                                                        void* packet) {
  return PluginEntryPoint(message, packet, ModuleTable{moduleTable, kActiveModuleCount});
}
