// A partial menu as the host keeps it: a customization package (zip) whose MenuGroup.cui holds the menu group,
// its macros, pull-down menus and toolbars.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace cadhost {

struct MenuPackageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// One entry that runs a macro: "menu <name>" or "toolbar <name>", its label and the macro's command line.
struct MenuEntry {
  std::string place;
  std::string label;
  std::string command;
};

struct MenuPackage {
  std::string group;  // the menu group's name
  std::vector<MenuEntry> entries;
};

// The package's menu group with every pull-down entry and toolbar button, in file order. A MenuPackageError
// saying what is wrong when the bytes are no such package, MenuGroup.cui is no menu group, or an entry names a
// macro the group does not have.
MenuPackage ParseMenuPackage(const std::string& bytes);

}  // namespace cadhost
