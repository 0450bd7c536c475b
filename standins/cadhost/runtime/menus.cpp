// Partial menus: a list of loaded menu files. The same path loaded twice is two copies, as on the host.
#include "platform/acad/menu.h"

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "cadhost/menus.h"
#include "cadhost/names.h"
#include "platform/acad/print.h"
#include "host_files.h"

namespace cadhost {
namespace {

std::vector<LoadedMenu>& Menus() {
  static auto* menus = new std::vector<LoadedMenu>();
  return *menus;
}

// Larger than any menu package; a bigger file is refused before it is read.
constexpr std::uint64_t kMaxMenuFileSize = 64 << 20;

bool ReadMenu(const std::wstring& requested, const std::string& file, std::uint64_t size, MenuPackage& menu) {
  try {
    if (size > kMaxMenuFileSize) throw MenuPackageError("larger than a menu package");
    std::ifstream in = OpenInputFile(file);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (!in) throw MenuPackageError("cannot be read");
    menu = ParseMenuPackage(bytes.str());
    return true;
  } catch (const MenuPackageError& error) {
    acad::acutPrintf(L"\nCustomization file not loaded: %ls (%ls)\n", requested.c_str(),
                     WideFromUtf8(error.what()).c_str());
    return false;
  }
}

}  // namespace

std::vector<LoadedMenu> LoadedMenus() { return Menus(); }

}  // namespace cadhost

namespace acad {

bool acedLoadPartialMenu(const wchar_t* path) {
  if (path == nullptr || *path == L'\0') return false;
  const std::string file = cadhost::HostFileOf(path);
  std::uint64_t size = 0;
  if (!cadhost::IsRegularFile(file, size)) return false;
  cadhost::MenuPackage menu;
  if (!cadhost::ReadMenu(path, file, size, menu)) return false;
  cadhost::Menus().push_back({path, file, menu});
  return true;
}

bool acedUnloadPartialMenu(const wchar_t* path) {
  if (path == nullptr || *path == L'\0') return false;
  const std::string file = cadhost::HostFileOf(path);
  auto& menus = cadhost::Menus();
  for (auto it = menus.begin(); it != menus.end(); ++it) {
    if (it->file == file || cadhost::SameName(it->requestedPath, path)) {
      menus.erase(it);
      return true;
    }
  }
  return false;
}

}  // namespace acad
