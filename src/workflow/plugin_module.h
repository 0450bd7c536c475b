// The file name of the plug-in module the workflow is linked into (Brondel_R23_x64.arx or
// Brondel_R22_x64.arx), by which it finds its folder, its version and its resources. Defined by the module.
#pragma once

const char* PluginModuleFileName();
