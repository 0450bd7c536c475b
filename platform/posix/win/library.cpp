// Libraries loaded on request, over dlopen. Each library keeps its symbols to itself (RTLD_LOCAL), as a
// Windows DLL does, so two modules may define functions of the same name without binding to each other.
#include "platform/win/library.h"

#include <dlfcn.h>
#include <link.h>

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

#include "library_file_check.h"
#include "platform/posix/library_loading.h"
#include "platform/posix/posix_path.h"
#include "platform/win/error.h"

namespace win {
namespace {

struct Loaded {
  void* dlHandle = nullptr;
  unsigned count = 0;
};

std::mutex& TableLock() {
  static std::mutex lock;
  return lock;
}

// Module handle -> its dlopen handle and how often LoadLibraryA gave it out.
std::map<HMODULE, Loaded>& Table() {
  static auto* table = new std::map<HMODULE, Loaded>();  // kept past exit: libraries may be freed late
  return *table;
}

thread_local std::string lastErrorText;

struct BaseSearch {
  ElfW(Addr) loadBias;
  std::uintptr_t base;
};

int FindBase(dl_phdr_info* info, std::size_t, void* data) {
  auto* search = static_cast<BaseSearch*>(data);
  if (info->dlpi_addr != search->loadBias) return 0;
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    if (info->dlpi_phdr[i].p_type == PT_LOAD) {
      search->base = info->dlpi_addr + info->dlpi_phdr[i].p_vaddr;
      return 1;
    }
  }
  return 0;
}

// The module handle of a dlopen handle: the address of the library's first loaded segment, the handle
// GetModuleHandleA gives for it.
HMODULE BaseOf(void* dlHandle) {
  link_map* map = nullptr;
  if (::dlinfo(dlHandle, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr) return nullptr;
  BaseSearch search{map->l_addr, 0};
  ::dl_iterate_phdr(FindBase, &search);
  return reinterpret_cast<HMODULE>(search.base);
}

}  // namespace

HMODULE LoadLibraryA(const char* path) {
  if (path == nullptr || *path == '\0') {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const std::string file = posix::PosixPathOfAnsi(path);
  if (file.empty()) {
    SetLastError(ERROR_INVALID_NAME);
    return nullptr;
  }
  return posix::LoadLibraryAtPosixPath(file);
}

HMODULE posix::LoadLibraryAtPosixPath(const std::string& file) {
  if (file.empty()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // dlopen searches the library path for a bare name; a file here is always meant relative to the folder.
  const std::string openName = file.find('/') == std::string::npos ? "./" + file : file;
  std::string damage;
  if (CheckLibraryFile(openName, damage) == LibraryFileCheck::kDamaged) {
    lastErrorText = "not a valid library (error " + std::to_string(ERROR_BAD_EXE_FORMAT) + "): " + damage;
    SetLastError(ERROR_BAD_EXE_FORMAT);
    return nullptr;
  }
  void* dlHandle = ::dlopen(openName.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (dlHandle == nullptr) {
    const char* text = ::dlerror();
    lastErrorText = text != nullptr ? text : "cannot load library";
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  HMODULE module = BaseOf(dlHandle);
  if (module == nullptr) {
    ::dlclose(dlHandle);
    lastErrorText = "library has no base address";
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  std::lock_guard<std::mutex> guard(TableLock());
  Loaded& entry = Table()[module];
  if (entry.dlHandle != nullptr) ::dlclose(dlHandle);  // one dlopen reference per table entry is enough
  else entry.dlHandle = dlHandle;
  ++entry.count;
  lastErrorText.clear();
  return module;
}

BOOL FreeLibrary(HMODULE module) {
  void* toClose = nullptr;
  {
    std::lock_guard<std::mutex> guard(TableLock());
    auto it = Table().find(module);
    if (it == Table().end()) {
      SetLastError(ERROR_INVALID_HANDLE);
      return 0;
    }
    if (--it->second.count == 0) {
      toClose = it->second.dlHandle;
      Table().erase(it);
    }
  }
  // Outside the lock: closing runs the library's destructors, which may load or free libraries themselves.
  if (toClose != nullptr) ::dlclose(toClose);
  return 1;
}

void* GetProcAddress(HMODULE module, const char* name) {
  void* dlHandle = nullptr;
  {
    std::lock_guard<std::mutex> guard(TableLock());
    auto it = Table().find(module);
    if (it != Table().end()) dlHandle = it->second.dlHandle;
  }
  if (dlHandle == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if (name == nullptr) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  ::dlerror();
  void* address = ::dlsym(dlHandle, name);
  if (address == nullptr) SetLastError(ERROR_PROC_NOT_FOUND);
  return address;
}

const char* LastLoadLibraryErrorText() { return lastErrorText.c_str(); }

}  // namespace win
