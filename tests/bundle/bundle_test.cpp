// The bundle: PackageContents.xml names per host release the component to load, every file it names is in the
// bundle, and every deployment file is there as the kind of file it must be, or named as not built yet.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "test_common/paths.h"
#include "test_common/temp_folder.h"
#include "xml/document.h"

namespace {

// The bundle folder, relative to the build's binary directory; every bundle path below is appended
// to it.
const std::string kBundle = "bundle/BrondelVexor.bundle/";

std::string BundleFile(const std::string& relative) {
  return test_common::ReadFile(test_common::BinaryPath(kBundle + relative));
}

// Reads not_built.txt one line per name, so each line must hold exactly one deployment file name.
std::set<std::string> NotBuilt() {
  std::istringstream lines(test_common::ReadFile(test_common::BinaryPath("bundle/not_built.txt")));
  std::set<std::string> names;
  for (std::string name; std::getline(lines, name);) names.insert(name);
  return names;
}

// Reads width bytes starting at at as a little-endian number, from the last byte down to the
// first; bytes 0x64 0x86 give 0x8664.
std::uint32_t Little(const std::string& bytes, std::size_t at, int width) {
  std::uint32_t value = 0;
  for (int i = width - 1; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

// What a deployment file must be, which selects the checks Check applies.
enum class Kind { kDll, kProgram, kPage, kMenu };

// "" when the bytes are that kind of file, else what they are not.
std::string Check(const std::string& bytes, Kind kind) {
  // rfind with position 0 only matches at the start, so this asks whether the page begins with the
  // HTML doctype.
  if (kind == Kind::kPage) {
    return bytes.rfind("<!DOCTYPE html>", 0) == 0 ? "" : "not an HTML page";
  }
  // A zip file starts with the local file header signature "PK\3\4", and its entry names are
  // stored as plain bytes, so finding "MenuGroup.cui" anywhere means the package names that entry.
  if (kind == Kind::kMenu) {
    return bytes.rfind("PK\x03\x04", 0) == 0 && bytes.find("MenuGroup.cui") != std::string::npos
               ? ""
               : "not a zip package holding MenuGroup.cui";
  }
  // 0x40 bytes cover the DOS header, whose offset of the PE header lies at 0x3C.
  if (bytes.size() < 0x40 || bytes.compare(0, 2, "MZ") != 0) return "not a Windows program file (no MZ header)";
  const std::size_t pe = Little(bytes, 0x3C, 4);
  // Requiring at least 26 bytes after the PE signature keeps the reads at pe + 4, pe + 22 and pe +
  // 24 (two bytes each) inside the file.
  if (pe > bytes.size() || bytes.size() - pe < 26 || bytes.compare(pe, 4, std::string("PE\0\0", 4)) != 0) {
    return "no PE header";
  }
  // The machine field follows the four-byte signature; 0x8664 is the x64 machine type.
  if (Little(bytes, pe + 4, 2) != 0x8664) return "not built for x64";
  // The optional header starts at pe + 24, and its magic 0x20B marks PE32+, the 64-bit layout.
  if (Little(bytes, pe + 24, 2) != 0x20B) return "not PE32+";
  // The characteristics field at pe + 22 has bit 0x2000 set for a DLL, which tells a DLL from a
  // program.
  const bool dll = (Little(bytes, pe + 22, 2) & 0x2000) != 0;
  if (kind == Kind::kDll && !dll) return "a program, not a DLL";
  if (kind == Kind::kProgram && dll) return "a DLL, not a program";
  return "";
}

// The deployment files and what each must be.
const std::map<std::string, Kind> kDeployment = {
    {"Brondel_Load_R22_x64.arx", Kind::kDll}, {"Brondel_R22_x64.arx", Kind::kDll},
    {"Brondel_R23_x64.arx", Kind::kDll},      {"Qbase640.dll", Kind::kDll},
    {"Vivev640.dll", Kind::kDll},             {"ProductBrowser_x64.exe", Kind::kProgram},
    {"Please_wait.html", Kind::kPage},        {"BrondelVexo.cuix", Kind::kMenu},
};

TEST(Bundle, EveryDeploymentFileIsInContentsAsItsKindOrNamedAsNotBuilt) {
  const std::set<std::string> notBuilt = NotBuilt();
  for (const auto& [name, kind] : kDeployment) {
    SCOPED_TRACE(name);
    const std::string bytes = BundleFile("Contents/" + name);
    // A file named as not built must be absent, which the test expects to read as no bytes.
    if (notBuilt.count(name)) {
      EXPECT_TRUE(bytes.empty()) << "built, yet named in not_built.txt";
    } else {
      EXPECT_EQ(Check(bytes, kind), "");
    }
  }
  // not_built.txt may only name deployment files.
  for (const std::string& name : notBuilt) {
    EXPECT_EQ(kDeployment.count(name), 1u) << name << " is no deployment file";
  }
  // What this build makes itself is always there; the modules wherever the build has what they import.
  for (const char* name : {"ProductBrowser_x64.exe", "Please_wait.html", "BrondelVexo.cuix"}) {
    EXPECT_EQ(notBuilt.count(name), 0u) << name;
  }
  // The BUILT_ flags come from the build and say which modules it could make.
  const std::pair<const char*, bool> modules[] = {{"Brondel_R23_x64.arx", BUILT_BRONDEL_R23},
                                                  {"Brondel_R22_x64.arx", BUILT_BRONDEL_R22},
                                                  {"Brondel_Load_R22_x64.arx", BUILT_BRONDEL_LOAD_R22}};
  for (const auto& [name, built] : modules) EXPECT_EQ(notBuilt.count(name), built ? 0u : 1u) << name;
}

TEST(Bundle, PackageContentsNamesPerReleaseTheComponentsToLoad) {
  xml::Document contents;
  contents.Parse(BundleFile("PackageContents.xml"));
  const xml::Element package = contents.FirstChildElement("ApplicationPackage");
  EXPECT_EQ(package.GetAttribute("Name"), "Brondel Vexor plugin");
  const std::set<std::string> notBuilt = NotBuilt();
  std::map<std::string, std::vector<std::string>> modulesBySeries;
  for (const xml::Element& components : package.ChildElements("Components")) {
    const xml::Element requirements = components.FirstChildElement("RuntimeRequirements");
    EXPECT_EQ(requirements.GetAttribute("OS"), "Win64");
    const std::string series = requirements.GetRequiredAttribute("SeriesMin");
    // SeriesMin equal to SeriesMax ties each Components element to exactly one release.
    EXPECT_EQ(requirements.GetAttribute("SeriesMax"), series);
    for (const xml::Element& entry : components.ChildElements("ComponentEntry")) {
      const std::string module = entry.GetRequiredAttribute("ModuleName");
      modulesBySeries[series].push_back(module);
      SCOPED_TRACE(module);
      // ASSERT stops this entry before substr, which relies on the "./Contents/" prefix of 11
      // characters being there.
      ASSERT_EQ(module.rfind("./Contents/", 0), 0u) << "not in Contents/";
      const std::string name = module.substr(11);
      ASSERT_EQ(kDeployment.count(name), 1u) << "no deployment file";
      if (notBuilt.count(name) == 0) {
        EXPECT_EQ(Check(BundleFile("Contents/" + name), kDeployment.at(name)), "");
      }
    }
  }
  // The vectors are compared in order, so the entries of each release must appear in the XML in
  // this order.
  const std::map<std::string, std::vector<std::string>> expected = {
      {"R22.0", {"./Contents/Brondel_Load_R22_x64.arx"}},
      {"R23.0", {"./Contents/Brondel_R23_x64.arx", "./Contents/BrondelVexo.cuix"}},
  };
  EXPECT_EQ(modulesBySeries, expected);
}

}  // namespace
