// Customization packages: the shipped menu (deflated by the build) and stored packages; every package that is
// not a readable menu group is refused with a message saying why.
#include <gtest/gtest.h>

#include "cadhost/menu_package.h"
#include "cadhost/zip_package.h"
#include "stored_zip.h"
#include "test_common/paths.h"
#include "test_common/temp_folder.h"

namespace {

using cadhost::MenuEntry;
using cadhost::MenuPackage;
using cadhost::MenuPackageError;
using cadhost::ParseMenuPackage;
using cadhost_test::StoredZip;

// A minimal menu group: one macro, M1, referenced by a pop menu item and by a toolbar button, so a
// parse yields the group name and two entries. The failure cases below break one piece of it at a
// time.
const std::string kGroup =
    "<CustSection><MenuGroup Name=\"TEST\">"
    "<MacroGroup Name=\"TEST\"><MenuMacro UID=\"M1\"><Macro type=\"Any\"><Name>Run</Name>"
    "<Command>^C^C_TESTRUN</Command></Macro></MenuMacro></MacroGroup>"
    "<MenuRoot><PopMenuRoot><PopMenu UID=\"P\"><Name>Test</Name>"
    "<PopMenuItem UID=\"I\"><MenuItem><MacroRef MenuMacroID=\"M1\"/></MenuItem><Name>&amp;Run</Name></PopMenuItem>"
    "</PopMenu></PopMenuRoot>"
    "<ToolbarRoot><Toolbar UID=\"T\"><Name>Bar</Name>"
    "<ToolbarButton UID=\"B\"><Name>Run</Name><MacroRef MenuMacroID=\"M1\"/></ToolbarButton>"
    "</Toolbar></ToolbarRoot></MenuRoot></MenuGroup></CustSection>";

// Flattens a package into its group name followed by one "place: label -> command" line per entry
// in order, so a whole result can be compared in one EXPECT_EQ.
std::vector<std::string> Lines(const MenuPackage& package) {
  std::vector<std::string> lines{package.group};
  for (const MenuEntry& entry : package.entries) {
    lines.push_back(entry.place + ": " + entry.label + " -> " + entry.command);
  }
  return lines;
}

TEST(MenuPackage, TheShippedMenuRunsTheSilencerCommandFromItsMenuAndItsToolbar) {
  const std::string shipped = test_common::ReadFile(test_common::DeployPath("BrondelVexo.cuix"));
  ASSERT_FALSE(shipped.empty());
  // The shipped file must be a zip holding exactly these two entries, in this order.
  EXPECT_EQ(cadhost::ZipEntryNames(shipped), (std::vector<std::string>{"[Content_Types].xml", "MenuGroup.cui"}));
  EXPECT_EQ(Lines(ParseMenuPackage(shipped)),
            (std::vector<std::string>{"BRONDELVEXO",
                                      "menu Brondel: &Silencer from configurator... -> ^C^C_BronSIL",
                                      "toolbar Brondel: Silencer -> ^C^C_BronSIL"}));
}

TEST(MenuPackage, StoredPackageWithOtherEntriesBeside) {
  // Both entries are stored, not deflated. The content types entry sits beside the menu group and
  // adds no lines.
  const std::string package = StoredZip({{"[Content_Types].xml", "<Types/>"}, {"MenuGroup.cui", kGroup}});
  EXPECT_EQ(Lines(ParseMenuPackage(package)),
            (std::vector<std::string>{"TEST", "menu Test: &Run -> ^C^C_TESTRUN", "toolbar Bar: Run -> ^C^C_TESTRUN"}));
}

// Only the first match is replaced, and the text is returned unchanged when there is none.
// MenuMacroID="M1" occurs twice in kGroup, so only the pop menu item ends up naming M9.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const auto at = text.find(from);
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

TEST(MenuPackage, RefusesWhatIsNoReadableMenuGroup) {
  const std::string good = StoredZip({{"MenuGroup.cui", kGroup}});
  const std::string shipped = test_common::ReadFile(test_common::DeployPath("BrondelVexo.cuix"));
  std::string unknownMethod = good;
  // In a central directory header, the 4-byte signature, version made by, version needed and flags
  // take 10 bytes, so the compression method starts at offset 10.
  unknownMethod[good.find("PK\x01\x02") + 10] = 12;  // the central directory's compression method
  const struct {
    const char* what;
    std::string bytes;
    const char* message;
  } cases[] = {
      {"plain XML, as the menu once was", "<?xml version=\"1.0\"?><PartialMenu/>", "not a zip package"},
      {"empty", "", "not a zip package"},
      {"cut in half", shipped.substr(0, shipped.size() / 2), "not a zip package"},
      {"its end record only", shipped.substr(shipped.rfind("PK\x05\x06")), "cut short"},
      {"no menu group file", StoredZip({{"Other.cui", kGroup}}), "holds no MenuGroup.cui"},
      {"damaged data", Replaced(good, "TESTRUN", "TESTRUM"), "CRC-32"},
      {"a method not read", unknownMethod, "compression method 12"},
      {"not XML", StoredZip({{"MenuGroup.cui", "<CustSection><MenuGroup"}}), "MenuGroup.cui: "},
      {"no menu group", StoredZip({{"MenuGroup.cui", "<CustSection/>"}}), "MenuGroup"},
      {"an entry without its macro",
       StoredZip({{"MenuGroup.cui", Replaced(kGroup, "MenuMacroID=\"M1\"", "MenuMacroID=\"M9\"")}}),
       "names the macro M9"},
      {"a macro without a command", StoredZip({{"MenuGroup.cui", Replaced(kGroup, "^C^C_TESTRUN", "")}}),
       "the macro M1 has no command"},
  };
  // Each case must throw MenuPackageError with the message inside its text. A normal return is a
  // failure, and any other exception type escapes and fails the test.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      ParseMenuPackage(c.bytes);
      ADD_FAILURE() << "read as a menu";
    } catch (const MenuPackageError& error) {
      EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
    }
  }
}

}  // namespace
