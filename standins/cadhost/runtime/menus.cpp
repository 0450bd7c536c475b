// Partial menus: a list of loaded menu files. The same path loaded twice is two copies, as on the host.
#include "platform/acad/menu.h"

#include <sys/stat.h>

#include <string>
#include <vector>

#include "cadhost/menus.h"
#include "cadhost/names.h"
#include "platform/posix/posix_path.h"

namespace cadhost {
namespace {

std::vector<LoadedMenu>& Menus() {
  static auto* menus = new std::vector<LoadedMenu>();
  return *menus;
}

}  // namespace

std::vector<LoadedMenu> LoadedMenus() { return Menus(); }

}  // namespace cadhost

namespace acad {

bool acedLoadPartialMenu(const wchar_t* path) {
  if (path == nullptr || *path == L'\0') return false;
  const std::string file = win::posix::PosixPathOf(cadhost::Utf8FromWide(path).c_str());
  struct stat info;
  if (::stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  cadhost::Menus().push_back({path, file});
  return true;
}

bool acedUnloadPartialMenu(const wchar_t* path) {
  if (path == nullptr || *path == L'\0') return false;
  const std::string file = win::posix::PosixPathOf(cadhost::Utf8FromWide(path).c_str());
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
