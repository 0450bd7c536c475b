// Resource tables of loaded modules on Win32, found again by module handle, and the icons they list.
//
// A dialog of the table is made from the module's own dialog resource of that name when the module was built
// with one (the plug-in's .rc, made from the list its table comes from), otherwise from the table.
//
// An icon of the table is the module's own icon resource of that number when the module was built with one
// (the product browser's .rc), loaded at the table's size; otherwise an icon of the table's size is made, so a
// module that carries its icons only in the table (as it does on POSIX) still gives a real icon that windows can
// show and WM_GETICON hands back. Either way one table entry gives one handle, until the table is forgotten.
#include <cctype>
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/win/dialog.h"
#include "platform/win/error.h"
#include "dialog_resources.h"
#include "resource_name.h"
#include "win32.h"

namespace win {
namespace {

struct ResourceRegistry {
  std::mutex mutex;
  std::map<::HMODULE, const ModuleResources*> modules;
  std::map<const IconResource*, ::HICON> icons;
  std::map<::HICON, const IconResource*> iconResources;
};

ResourceRegistry& Registry() {
  static ResourceRegistry* registry = new ResourceRegistry;
  return *registry;
}

const ModuleResources* ResourcesOfLocked(HINSTANCE instance) {
  const auto found = Registry().modules.find(static_cast<::HMODULE>(instance));
  return found == Registry().modules.end() ? nullptr : found->second;
}

// An opaque square of the table's size: what a module without icon resources shows.
::HICON MakeIcon(int width, int height) {
  const int w = width > 0 ? width : ::GetSystemMetrics(SM_CXICON);
  const int h = height > 0 ? height : ::GetSystemMetrics(SM_CYICON);
  const std::size_t rowBytes = static_cast<std::size_t>((w + 15) / 16 * 2);
  const std::vector<BYTE> andMask(rowBytes * static_cast<std::size_t>(h), 0x00);
  std::vector<BYTE> xorMask(rowBytes * static_cast<std::size_t>(h), 0x00);
  // A frame, so the made icon is seen as one on a screenshot.
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (x == 0 || y == 0 || x == w - 1 || y == h - 1)
        xorMask[static_cast<std::size_t>(y) * rowBytes + static_cast<std::size_t>(x / 8)] |=
            static_cast<BYTE>(0x80 >> (x % 8));
    }
  }
  return ::CreateIcon(nullptr, w, h, 1, 1, andMask.data(), xorMask.data());
}

::HICON IconFor(::HMODULE module, const IconResource& icon) {
  const char* name = MAKEINTRESOURCEA(icon.id);
  if (::FindResourceA(module, name, MAKEINTRESOURCEA(14) /* RT_GROUP_ICON */) != nullptr) {
    ::HANDLE loaded = ::LoadImageA(module, name, IMAGE_ICON, icon.width, icon.height, LR_DEFAULTCOLOR);
    if (loaded != nullptr) return static_cast<::HICON>(loaded);
  }
  return MakeIcon(icon.width, icon.height);
}

}  // namespace

namespace detail {

const DialogResource* FindDialogResource(HINSTANCE instance, const char* name) {
  std::lock_guard<std::mutex> guard(Registry().mutex);
  const ModuleResources* resources = ResourcesOfLocked(instance);
  if (resources == nullptr) {
    ::SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  if (name != nullptr) {
    for (std::size_t i = 0; i < resources->dialogCount; ++i) {
      const DialogResource& dialog = resources->dialogs[i];
      if (detail::ResourceNameMatches(name, dialog.name, dialog.id)) return &dialog;
    }
  }
  ::SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
  return nullptr;
}

bool ModuleDialogTemplate(const DialogResource& resource, std::vector<WORD>* words) {
  ::HMODULE module = nullptr;
  {
    std::lock_guard<std::mutex> guard(Registry().mutex);
    for (const auto& [handle, resources] : Registry().modules) {
      if (&resource >= resources->dialogs && &resource < resources->dialogs + resources->dialogCount) module = handle;
    }
  }
  if (module == nullptr) return false;
  const char* name = resource.name != nullptr ? resource.name : MAKEINTRESOURCEA(resource.id);
  ::HRSRC found = ::FindResourceA(module, name, MAKEINTRESOURCEA(5) /* RT_DIALOG */);
  if (found == nullptr) return false;
  ::HGLOBAL loaded = ::LoadResource(module, found);
  const void* data = loaded != nullptr ? ::LockResource(loaded) : nullptr;
  const DWORD size = ::SizeofResource(module, found);
  if (data == nullptr || size < sizeof(WORD)) return false;
  words->assign((size + 3) / 4 * 2, 0);  // whole DWORDs, as a template in memory must be
  std::memcpy(words->data(), data, size);
  return true;
}

std::string TemplateNameText(const DialogResource& resource) {
  return resource.name != nullptr ? resource.name : "#" + std::to_string(resource.id);
}

}  // namespace detail

BOOL RegisterModuleResources(const ModuleResources* resources) {
  ::HMODULE module = nullptr;
  if (resources == nullptr ||
      !::GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<const char*>(resources), &module)) {
    ::SetLastError(ERROR_MOD_NOT_FOUND);
    return FALSE;
  }
  std::lock_guard<std::mutex> guard(Registry().mutex);
  Registry().modules[module] = resources;
  return TRUE;
}

void UnregisterModuleResources(const ModuleResources* resources) {
  std::lock_guard<std::mutex> guard(Registry().mutex);
  ResourceRegistry& registry = Registry();
  for (auto entry = registry.modules.begin(); entry != registry.modules.end();) {
    if (entry->second != resources) {
      ++entry;
      continue;
    }
    for (std::size_t i = 0; i < resources->iconCount; ++i) {
      const auto icon = registry.icons.find(&resources->icons[i]);
      if (icon == registry.icons.end()) continue;
      registry.iconResources.erase(icon->second);
      ::DestroyIcon(icon->second);
      registry.icons.erase(icon);
    }
    entry = registry.modules.erase(entry);
  }
}

HICON LoadIconA(HINSTANCE instance, const char* name) {
  std::lock_guard<std::mutex> guard(Registry().mutex);
  const ModuleResources* resources = ResourcesOfLocked(instance);
  if (resources == nullptr) {
    ::SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  for (std::size_t i = 0; name != nullptr && i < resources->iconCount; ++i) {
    const IconResource& icon = resources->icons[i];
    if (!detail::ResourceNameMatches(name, nullptr, icon.id)) continue;
    const auto known = Registry().icons.find(&icon);
    if (known != Registry().icons.end()) return known->second;
    ::HICON made = IconFor(static_cast<::HMODULE>(instance), icon);
    if (made == nullptr) return nullptr;  // the system's error stands
    Registry().icons[&icon] = made;
    Registry().iconResources[made] = &icon;
    return made;
  }
  ::SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
  return nullptr;
}

const IconResource* IconResourceOf(HICON icon) {
  if (icon == nullptr) return nullptr;
  std::lock_guard<std::mutex> guard(Registry().mutex);
  const auto found = Registry().iconResources.find(static_cast<::HICON>(icon));
  return found == Registry().iconResources.end() ? nullptr : found->second;
}

}  // namespace win
