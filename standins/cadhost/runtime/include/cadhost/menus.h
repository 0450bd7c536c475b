// The partial menus loaded into the host, for the command line and for tests.
#pragma once

#include <string>
#include <vector>

namespace cadhost {

struct LoadedMenu {
  std::wstring requestedPath;  // as the caller gave it
  std::string file;            // the file found on disk
};

// Every loaded copy, in load order (a path loaded twice without unloading appears twice).
std::vector<LoadedMenu> LoadedMenus();

}  // namespace cadhost
