// Fixed texts and names of the "BronSIL" command.
#pragma once

inline constexpr char kProductBrowserFileName[] = "ProductBrowser_x64.exe";
inline constexpr char kNoProductExportedText[] = "No product exported.\n";
inline constexpr char kPluginNotLoadedText[] = "ARX is not loaded.";
inline constexpr char kCannotExecuteFormat[] = "\n%s: Can not execute %s.\n";
inline constexpr char kBrowserEndedFormat[] =
    "\n%s: The product browser ended unexpectedly (exit code %lu); nothing was exported.\n";
inline constexpr char kCommandReportName[] = "BronSilencer";
inline constexpr char kRegistrationDialogFailedFormat[] = "\n%s: The registration dialog could not be shown (error %lu).\n";

// The product browser ends with this code after Export, with 0 after Cancel or the close box.
inline constexpr unsigned long kBrowserExportExitCode = 1;
