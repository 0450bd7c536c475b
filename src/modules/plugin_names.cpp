/*
 * Exposes the module's file name, fixed per build, through a function.
 */
#include "modules/plugin_names.h"

const char* PluginModuleFileName() { return kPluginFileName; }
