// Resources of loaded modules: the tables that modules announce, found again by module handle.
#include <cctype>
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "platform/win/dialog.h"
#include "platform/win/error.h"
#include "platform/win/module.h"
#include "resource_lookup.h"
#include "resource_name.h"

namespace win {
namespace {

// Maps each module handle to the resource table registered for it. Every function that reads or
// changes the map takes the mutex first.
struct ResourceRegistry {
  std::mutex mutex;
  std::map<HMODULE, const ModuleResources*> modules;
};

ResourceRegistry& Registry() {
  // The registry is allocated on first use and never deleted, so it stays valid even for calls
  // made while static objects are being destroyed at exit.
  static ResourceRegistry* registry = new ResourceRegistry;
  return *registry;
}

// The lock is held only for the map lookup. The table that is returned is read after the lock is
// released.
const ModuleResources* ResourcesOf(HMODULE module) {
  std::lock_guard<std::mutex> guard(Registry().mutex);
  const auto found = Registry().modules.find(module);
  return found == Registry().modules.end() ? nullptr : found->second;
}

}  // namespace

namespace detail {

const DialogResource* FindDialogResource(HINSTANCE instance, const char* name) {
  const ModuleResources* resources = ResourcesOf(instance);
  if (resources == nullptr) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  // A null name matches nothing and falls through to ERROR_RESOURCE_NAME_NOT_FOUND. Each dialog is
  // offered by both its text name and its numeric id, so either form of name can find it.
  if (name != nullptr) {
    for (std::size_t i = 0; i < resources->dialogCount; ++i) {
      const DialogResource& dialog = resources->dialogs[i];
      if (detail::ResourceNameMatches(name, dialog.name, dialog.id)) return &dialog;
    }
  }
  SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
  return nullptr;
}

std::string ResourceNameText(const char* name) {
  if (name == nullptr) return "";
  // A name that carries a number is shown by that number. A name holding 101 gives "#101".
  if (detail::IsResourceNumber(name)) return "#" + std::to_string(reinterpret_cast<std::uintptr_t>(name));
  return name;
}

}  // namespace detail

BOOL RegisterModuleResources(const ModuleResources* resources) {
  HMODULE module = nullptr;
  // The module is found from the table's own address, so the table must lie inside the memory of
  // the module that registers it. Registering again from the same module replaces the earlier
  // table.
  if (resources == nullptr ||
      !GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<const char*>(resources), &module)) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return 0;
  }
  std::lock_guard<std::mutex> guard(Registry().mutex);
  Registry().modules[module] = resources;
  return 1;
}

void UnregisterModuleResources(const ModuleResources* resources) {
  std::lock_guard<std::mutex> guard(Registry().mutex);
  // Removes entries by table rather than by module, so every handle that points at this table is
  // dropped. A table that was never registered changes nothing.
  for (auto entry = Registry().modules.begin(); entry != Registry().modules.end();) {
    if (entry->second == resources) {
      entry = Registry().modules.erase(entry);
    } else {
      ++entry;
    }
  }
}

HICON LoadIconA(HINSTANCE instance, const char* name) {
  const ModuleResources* resources = ResourcesOf(instance);
  if (resources == nullptr) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  if (name != nullptr) {
    for (std::size_t i = 0; i < resources->iconCount; ++i) {
      const IconResource& icon = resources->icons[i];
      // Icons are matched by id only, since no text name is passed. The returned handle is the
      // address of the icon's entry in the module's table, not a copy of it.
      if (detail::ResourceNameMatches(name, nullptr, icon.id)) return const_cast<IconResource*>(&icon);
    }
  }
  SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
  return nullptr;
}

// Reverses LoadIconA by searching every registered table for that address. A handle from a module
// whose table has since been unregistered is no longer found.
const IconResource* IconResourceOf(HICON icon) {
  if (icon == nullptr) return nullptr;
  std::lock_guard<std::mutex> guard(Registry().mutex);
  for (const auto& entry : Registry().modules) {
    const ModuleResources* resources = entry.second;
    for (std::size_t i = 0; i < resources->iconCount; ++i)
      if (icon == &resources->icons[i]) return &resources->icons[i];
  }
  return nullptr;
}

}  // namespace win
