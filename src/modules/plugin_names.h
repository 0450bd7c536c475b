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
// Registered application under which the drawing utilities keep their extended data.
inline constexpr const char* kRegisteredAppName = "BRON";
