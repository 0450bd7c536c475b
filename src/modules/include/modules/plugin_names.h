// Fixed names of the plug-in.
#pragma once

// The module's own file name, by which it finds its handle and folder. Each build configuration names its
// file (Brondel_R23_x64.arx for the 2019 release, Brondel_R22_x64.arx for 2018).
#ifndef BRONDEL_PLUGIN_FILE_NAME
#define BRONDEL_PLUGIN_FILE_NAME "Brondel_R23_x64.arx"
#endif

inline constexpr const char* kPluginFileName = BRONDEL_PLUGIN_FILE_NAME;
inline constexpr const char* kCommandGroupName = "BRON_CMDS";
inline constexpr const wchar_t* kCommandName = L"BronSIL";
inline constexpr const char* kServiceName = "BRON";

// The file name of the module this code is linked into, for code built once for both configurations (the
// workflow finds the module's folder and version by it).
const char* PluginModuleFileName();
