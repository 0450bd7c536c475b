// The in-process tests' plug-in module: the stub module the fixture loads.
#include "modules/plugin_names.h"

const char* PluginModuleFileName() { return "workflow_plugin_stub.arx"; }
