// Partial menus (customization files) loaded into the host's menu bar.
#pragma once

namespace acad {

// Loads the partial menu file at path (found without regard to letter case, '\\' or '/' between folders).
// True on success; false when the file is missing or unreadable. Loading a path that is already loaded adds
// a second copy of the menu, as the host does: callers unload first when they load again.
bool acedLoadPartialMenu(const wchar_t* path);

// Removes one loaded copy of the menu loaded from path (same path rule). False when none is loaded.
bool acedUnloadPartialMenu(const wchar_t* path);

}  // namespace acad
