// The partial menus loaded into the host, for the command line and for tests. A menu file is a customization
// package (cadhost/menu_package.h); one that cannot be read is not loaded, with a message on the command line.
#pragma once

#include <string>
#include <vector>

#include "cadhost/menu_package.h"

namespace cadhost {

struct LoadedMenu {
  std::wstring requestedPath;  // as the caller gave it
  std::string file;            // the file opened: found on disk (POSIX), the path as given (Windows)
  MenuPackage menu;            // what the file holds
};

// Every loaded copy, in load order (a path loaded twice without unloading appears twice).
std::vector<LoadedMenu> LoadedMenus();

}  // namespace cadhost
