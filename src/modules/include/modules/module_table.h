// Companion modules a plug-in module loads at start and frees at unload, and the folder of a loaded module.
#pragma once

#include "platform/win/types.h"

// One row of a companion-module table.
struct ModuleEntry {
  char name[48];             // file name, relative to the plug-in's folder
  win::HMODULE handle;       // set when loaded as a plain library; null otherwise
};

// A table and how many of its rows, from the first, are active.
struct ModuleTable {
  ModuleEntry* rows;
  int activeCount;
};

// Loads one row from folder: "folder\name", upper-cased as a whole. A path containing ".ARX" is an
// application loaded through the host (the handle stays null); anything else is a plain library whose handle
// is stored. Prints the host's error line and returns -2 (application) or -1 (library) on failure; 0 on
// success.
int LoadModule(ModuleEntry& entry, const char* folder);

// Frees, in table order, every active row loaded as a plain library; rows whose stored name contains ".ARX"
// are applications and are never unloaded here.
void UnloadModules(ModuleTable table);

// Writes the folder of the loaded module moduleFileName (its full path without the last separator and the
// file name after it) into buffer, at most size bytes with the terminator. The buffer is cleared first.
// Returns 0, or -1 with the buffer empty when the module is not loaded or its path cannot be read whole.
int GetModuleFolder(const char* moduleFileName, char* buffer, win::DWORD size);

// Cuts a module path in place at its last folder separator ('\\', or '/' on this platform), which is removed
// with everything after it. A path without a separator becomes empty.
void CutAtLastSeparator(char* path);
