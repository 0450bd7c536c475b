// Customization packages: the menu group of MenuGroup.cui, its entries resolved to their macros' commands.
#include "cadhost/menu_package.h"

#include <map>

#include "cadhost/zip_package.h"
#include "xml/document.h"

namespace cadhost {
namespace {

// Name of the archive entry that ParseMenuPackage reads. It is also the prefix for errors that
// come from parsing that entry.
constexpr const char* kMenuGroupFile = "MenuGroup.cui";

// Gives the text of the first child with this name. When there is no such child, the null check
// makes the result an empty string.
std::string ChildText(const xml::Element& element, const char* name) {
  const xml::Element child = element.FirstChildElement(name, false);
  return child.IsNull() ? std::string() : child.GetText(false);
}

// MenuMacro UID -> the macro's command.
std::map<std::string, std::string> Macros(const xml::Element& group) {
  std::map<std::string, std::string> macros;
  for (const xml::Element& macroGroup : group.ChildElements("MacroGroup")) {
    for (const xml::Element& macro : macroGroup.ChildElements("MenuMacro")) {
      const std::string command = ChildText(macro.FirstChildElement("Macro"), "Command");
      // A macro whose Command is missing or empty stops the whole parse, so every command in the
      // returned map is non-empty.
      if (command.empty()) throw MenuPackageError("the macro " + macro.GetRequiredAttribute("UID") + " has no command");
      // If two macros share a UID, the one that comes later in the document sets the command.
      macros[macro.GetRequiredAttribute("UID")] = command;
    }
  }
  return macros;
}

// An entry whose MenuMacroID is not in the map is an error, not a skipped entry.
std::string CommandOf(const xml::Element& macroRef, const std::map<std::string, std::string>& macros) {
  const std::string id = macroRef.GetRequiredAttribute("MenuMacroID");
  const auto found = macros.find(id);
  if (found == macros.end()) {
    throw MenuPackageError("an entry names the macro " + id + ", which the group does not have");
  }
  return found->second;
}

}  // namespace

// Entries come out with menus first and toolbars second, each in document order. For example, a
// PopMenu named File holding an item Open whose MacroRef names a UID mapped to _OPEN gives the
// entry ("menu File", "Open", "_OPEN").
MenuPackage ParseMenuPackage(const std::string& bytes) {
  std::string text;
  try {
    text = ZipEntry(bytes, kMenuGroupFile);
  } catch (const ZipError& error) {
    // A zip failure is turned into MenuPackageError, so callers only need to catch that one type.
    throw MenuPackageError(error.what());
  }
  try {
    xml::Document document;
    document.Parse(text);
    const xml::Element group = document.FirstChildElement("CustSection").FirstChildElement("MenuGroup");
    MenuPackage package;
    package.group = group.GetRequiredAttribute("Name");
    // All macros are collected before any entry is read, so a MacroRef may name a macro defined
    // anywhere in the group.
    const auto macros = Macros(group);
    const xml::Element root = group.FirstChildElement("MenuRoot", false);
    // A group without a MenuRoot still gives a package that has its name and no entries.
    if (root.IsNull()) return package;
    for (const xml::Element& pops : root.ChildElements("PopMenuRoot")) {
      for (const xml::Element& menu : pops.ChildElements("PopMenu")) {
        for (const xml::Element& item : menu.ChildElements("PopMenuItem")) {
          const xml::Element macroRef = item.FirstChildElement("MenuItem").FirstChildElement("MacroRef");
          package.entries.push_back(
              {"menu " + ChildText(menu, "Name"), ChildText(item, "Name"), CommandOf(macroRef, macros)});
        }
      }
    }
    for (const xml::Element& toolbars : root.ChildElements("ToolbarRoot")) {
      for (const xml::Element& toolbar : toolbars.ChildElements("Toolbar")) {
        for (const xml::Element& button : toolbar.ChildElements("ToolbarButton")) {
          package.entries.push_back({"toolbar " + ChildText(toolbar, "Name"), ChildText(button, "Name"),
                                     CommandOf(button.FirstChildElement("MacroRef"), macros)});
        }
      }
    }
    return package;
  } catch (const MenuPackageError&) {
    // This is rethrown as it is, so its message does not get the file-name prefix a second time.
    throw;
  } catch (const std::exception& error) {
    // Any other failure, such as an XML parse error or a missing required attribute, is reported
    // under the entry's name.
    throw MenuPackageError(std::string(kMenuGroupFile) + ": " + error.what());
  }
}

}  // namespace cadhost
