// The Windows modules as the host and other modules see them: each export table holds exactly the module's
// surface; each module carries its version resource,
// and the main modules their dialogs and icons as real resources, the same as their resource table.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "module_surface.h"
#include "workflow/plugin_resources.h"
#include "test_common/paths.h"
#include "test_common/pe_exports.h"

#include <windows.h>

namespace {

std::string ModulePath(const char* file) { return test_common::DeployPath(file); }

class DataFile {
 public:
  explicit DataFile(const std::string& path)
      : module_(::LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE)) {}
  ~DataFile() {
    if (module_ != nullptr) ::FreeLibrary(module_);
  }
  DataFile(const DataFile&) = delete;
  DataFile& operator=(const DataFile&) = delete;
  HMODULE get() const { return module_; }

  // The resource's bytes, or empty when the module has none of that name and type.
  std::string Resource(const char* name, const char* type) const {
    HRSRC found = ::FindResourceA(module_, name, type);
    if (found == nullptr) return {};
    HGLOBAL loaded = ::LoadResource(module_, found);
    const void* data = loaded != nullptr ? ::LockResource(loaded) : nullptr;
    return data != nullptr ? std::string(static_cast<const char*>(data), ::SizeofResource(module_, found)) : "";
  }

 private:
  HMODULE module_;
};

// Whether this build makes the module (it needs the host DLL, a main module also Qbase640.dll).
bool Built(const std::string& file) {
  if (file == "Brondel_R23_x64.arx") return BUILT_BRONDEL_R23;
  if (file == "Brondel_R22_x64.arx") return BUILT_BRONDEL_R22;
  return BUILT_BRONDEL_LOAD_R22;
}

// The modules' files, where this build makes them; a module not built is named in the output.
class WindowsModule : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<const module_surface::Module*> built;
    for (const module_surface::Module& module : module_surface::kModules) {
      if (Built(module.file)) built.push_back(&module);
      else std::printf("%s is not built here: no check of it\n", module.file);
    }
    if (built.empty()) GTEST_SKIP() << "this build makes no plug-in modules (no host DLL to link them to)";
    modules_ = built;
  }
  std::vector<const module_surface::Module*> modules_;
};

using WindowsModuleExports = WindowsModule;
using WindowsModuleResources = WindowsModule;

TEST_F(WindowsModuleExports, EachTableHoldsExactlyTheModulesSurface) {
  for (const module_surface::Module* m : modules_) {
    const module_surface::Module& module = *m;
    SCOPED_TRACE(module.file);
    const test_common::PeExports exports = test_common::ReadPeExports(ModulePath(module.file));
    ASSERT_EQ(exports.error, "");
    EXPECT_TRUE(exports.is64);
    EXPECT_EQ(exports.dllName, module.file);
    EXPECT_EQ(std::set<std::string>(exports.names.begin(), exports.names.end()), module_surface::Names(module));
    EXPECT_EQ(exports.names.size(), module_surface::Names(module).size()) << "a name exported twice";
    EXPECT_EQ(exports.ordinalsWithoutName, 0u);
  }
}

TEST_F(WindowsModuleResources, EachModuleCarriesItsProductVersion) {
  for (const module_surface::Module* module : modules_) {
    SCOPED_TRACE(module->file);
    const std::string path = ModulePath(module->file);
    DWORD ignored = 0;
    const DWORD size = ::GetFileVersionInfoSizeA(path.c_str(), &ignored);
    ASSERT_GT(size, 0u) << ::GetLastError();
    std::vector<char> block(size);
    ASSERT_TRUE(::GetFileVersionInfoA(path.c_str(), 0, size, block.data()));
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(::VerQueryValueA(block.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
    EXPECT_EQ(HIWORD(fixed->dwProductVersionMS), 2019);
    EXPECT_EQ(LOWORD(fixed->dwProductVersionMS), 6);
    EXPECT_EQ(HIWORD(fixed->dwProductVersionLS), 1);
    EXPECT_EQ(LOWORD(fixed->dwProductVersionLS), 0);
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_DLL));
  }
}

std::uint32_t Little(const std::string& bytes, std::size_t at, int width) {
  std::uint32_t value = 0;
  for (int i = width - 1; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes.at(at + i));
  return value;
}

// A DLGTEMPLATEEX as the resource compiler writes it: the parts the table gives.
struct Template {
  std::uint32_t exStyle = 0, style = 0, itemCount = 0;
  int x = 0, y = 0, cx = 0, cy = 0;
  std::string caption;
  std::vector<int> itemIds;
};

// Skips a menu or class field (none, an ordinal, or a UTF-16 text) from `at`.
std::size_t SkipNameOrOrdinal(const std::string& bytes, std::size_t at) {
  const std::uint32_t first = Little(bytes, at, 2);
  if (first == 0) return at + 2;
  if (first == 0xFFFF) return at + 4;
  while (Little(bytes, at, 2) != 0) at += 2;
  return at + 2;
}

Template ReadTemplate(const std::string& bytes) {
  Template t;
  EXPECT_EQ(Little(bytes, 0, 2), 1u);       // dlgVer
  EXPECT_EQ(Little(bytes, 2, 2), 0xFFFFu);  // signature of the extended form
  t.exStyle = Little(bytes, 8, 4);
  t.style = Little(bytes, 12, 4);
  t.itemCount = Little(bytes, 16, 2);
  t.x = static_cast<std::int16_t>(Little(bytes, 18, 2));
  t.y = static_cast<std::int16_t>(Little(bytes, 20, 2));
  t.cx = static_cast<std::int16_t>(Little(bytes, 22, 2));
  t.cy = static_cast<std::int16_t>(Little(bytes, 24, 2));
  std::size_t at = SkipNameOrOrdinal(bytes, SkipNameOrOrdinal(bytes, 26));
  for (; Little(bytes, at, 2) != 0; at += 2) t.caption += static_cast<char>(Little(bytes, at, 2));
  at += 2;
  if ((t.style & DS_SETFONT) != 0) {
    at += 6;  // point size, weight, italic, charset
    while (Little(bytes, at, 2) != 0) at += 2;
    at += 2;
  }
  for (std::uint32_t i = 0; i < t.itemCount; ++i) {
    at = (at + 3) & ~std::size_t{3};
    t.itemIds.push_back(static_cast<std::int32_t>(Little(bytes, at + 20, 4)));
    at = SkipNameOrOrdinal(bytes, SkipNameOrOrdinal(bytes, at + 24));  // class, then title
    at += 2 + Little(bytes, at, 2);                                    // creation data
  }
  return t;
}

TEST_F(WindowsModuleResources, MainModulesCarryTheirDialogsAndIconsAsTheTableGivesThem) {
  const win::ModuleResources& table = plugin_resources::Table();
  for (const char* file : {"Brondel_R23_x64.arx", "Brondel_R22_x64.arx"}) {
    if (!Built(file)) continue;
    SCOPED_TRACE(file);
    DataFile module(ModulePath(file));
    ASSERT_NE(module.get(), nullptr) << ::GetLastError();
    for (std::size_t d = 0; d < table.dialogCount; ++d) {
      const win::DialogResource& dialog = table.dialogs[d];
      const char* name = dialog.name != nullptr ? dialog.name : MAKEINTRESOURCEA(dialog.id);
      SCOPED_TRACE(dialog.name != nullptr ? dialog.name : std::to_string(dialog.id));
      const std::string bytes = module.Resource(name, MAKEINTRESOURCEA(5) /* RT_DIALOG */);
      ASSERT_FALSE(bytes.empty()) << "no dialog resource";
      const Template t = ReadTemplate(bytes);
      EXPECT_EQ(t.style, dialog.style);
      EXPECT_EQ(t.exStyle, dialog.exStyle);
      EXPECT_EQ(t.caption, dialog.caption);
      EXPECT_EQ(std::vector<int>({t.x, t.y, t.cx, t.cy}), std::vector<int>({dialog.x, dialog.y, dialog.cx, dialog.cy}));
      std::vector<int> ids;
      for (std::size_t i = 0; i < dialog.itemCount; ++i) ids.push_back(dialog.items[i].id);
      EXPECT_EQ(t.itemIds, ids);
    }
    for (std::size_t i = 0; i < table.iconCount; ++i) {
      EXPECT_FALSE(module.Resource(MAKEINTRESOURCEA(table.icons[i].id), MAKEINTRESOURCEA(14) /* RT_GROUP_ICON */).empty())
          << "no icon " << table.icons[i].id;
    }
  }
  // The loader has no dialogs.
  if (!Built("Brondel_Load_R22_x64.arx")) return;
  DataFile loader(ModulePath("Brondel_Load_R22_x64.arx"));
  ASSERT_NE(loader.get(), nullptr);
  EXPECT_TRUE(loader.Resource(plugin_resources::kRegistrationDialog, MAKEINTRESOURCEA(5)).empty());
}

}  // namespace
