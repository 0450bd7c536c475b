/*
 * Lists the loaded modules with dl_iterate_phdr, each keyed by the address of its first loadable
 * segment, which serves as its HMODULE, together with the full path of its file. GetModuleHandleA
 * and GetModuleFileNameA rebuild this list on every call and search it by name, path or base.
 * GetModuleHandleExA can instead find the module holding a given address. The first module listed
 * is the program itself, whose path comes from /proc/self/exe.
 */
#include <limits.h>
#include <link.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/posix/posix_path.h"
#include "platform/win/error.h"
#include "platform/win/module.h"

namespace win {
namespace {

struct LoadedModule {
  std::uintptr_t base;  // address of the first loaded segment: the module's handle
  std::string path;     // full path of its file
};

std::string ExecutablePath() {
  char path[PATH_MAX];
  // readlink does not terminate the text, so the length it returns bounds the string; a failure
  // gives an empty path.
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return {};
  return std::string(path, static_cast<std::size_t>(length));
}

std::string FullPath(const char* name) {
  char resolved[PATH_MAX];
  if (realpath(name, resolved) != nullptr) return resolved;
  // A name that cannot be resolved is kept as given.
  return name;
}

int CollectModule(dl_phdr_info* info, std::size_t, void* data) {
  auto* modules = static_cast<std::vector<LoadedModule>*>(data);
  std::uintptr_t base = 0;
  bool found = false;
  for (int i = 0; i < info->dlpi_phnum && !found; ++i) {
    if (info->dlpi_phdr[i].p_type == PT_LOAD) {
      base = info->dlpi_addr + info->dlpi_phdr[i].p_vaddr;
      found = true;
    }
  }
  if (!found) return 0;
  const bool isExecutable = modules->empty();  // the loader reports the program first
  if (isExecutable) {
    modules->push_back({base, ExecutablePath()});
  } else if (info->dlpi_name != nullptr && info->dlpi_name[0] != '\0') {
    modules->push_back({base, FullPath(info->dlpi_name)});
  }
  return 0;
}

struct AddressSearch {
  std::uintptr_t address;
  std::uintptr_t base = 0;
};

// Finds the module whose loaded segments hold search->address; its base as CollectModule computes it.
int FindAddress(dl_phdr_info* info, std::size_t, void* data) {
  auto* search = static_cast<AddressSearch*>(data);
  std::uintptr_t base = 0;
  bool holds = false;
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const auto& header = info->dlpi_phdr[i];
    if (header.p_type != PT_LOAD) continue;
    const std::uintptr_t start = info->dlpi_addr + header.p_vaddr;
    // The base is the start of the first PT_LOAD segment, matching CollectModule, even when the
    // address lies in a later segment.
    if (base == 0) base = start;
    // The range uses p_memsz, so addresses in a segment's zero-filled tail past its file bytes
    // count too.
    if (search->address >= start && search->address < start + header.p_memsz) holds = true;
  }
  if (!holds) return 0;
  search->base = base;
  return 1;
}

std::vector<LoadedModule> LoadedModules() {
  std::vector<LoadedModule> modules;
  dl_iterate_phdr(CollectModule, &modules);
  return modules;
}

const char* FileNamePart(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  // For example, "/usr/lib/libm.so.6" gives "libm.so.6", and a path without a slash is returned
  // whole.
  return path.c_str() + (slash == std::string::npos ? 0 : slash + 1);
}

}  // namespace

HMODULE GetModuleHandleA(const char* moduleName) {
  const std::vector<LoadedModule> modules = LoadedModules();
  if (moduleName == nullptr) {
    if (!modules.empty()) return reinterpret_cast<HMODULE>(modules.front().base);
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  // A name holding either separator is compared as a whole resolved path; any other name is
  // compared only with each module's file name. Both comparisons ignore case.
  const bool byPath = std::strpbrk(moduleName, "/\\") != nullptr;
  const std::string wanted = byPath ? FullPath(posix::PosixPathOfAnsi(moduleName).c_str()) : posix::Utf8FromAnsi(moduleName);
  for (const LoadedModule& module : modules) {
    const char* candidate = byPath ? module.path.c_str() : FileNamePart(module.path);
    if (posix::SameNameIgnoringCase(candidate, wanted)) return reinterpret_cast<HMODULE>(module.base);
  }
  SetLastError(ERROR_MOD_NOT_FOUND);
  return nullptr;
}

DWORD GetModuleFileNameA(HMODULE module, char* buffer, DWORD size) {
  if (buffer == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const std::vector<LoadedModule> modules = LoadedModules();
  const LoadedModule* found = nullptr;
  if (module == nullptr) {
    if (!modules.empty()) found = &modules.front();
  } else {
    for (const LoadedModule& candidate : modules) {
      if (candidate.base == reinterpret_cast<std::uintptr_t>(module)) {
        found = &candidate;
        break;
      }
    }
  }
  if (found == nullptr || found->path.empty()) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return 0;
  }
  std::string path;
  if (!posix::AnsiFromUtf8(found->path, &path)) {
    SetLastError(ERROR_NO_UNICODE_TRANSLATION);
    return 0;
  }
  // Checked after the lookup, so a missing module reports ERROR_MOD_NOT_FOUND even when size is 0.
  if (size == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  const std::size_t length = path.size();
  // A path of length size or more is cut to size - 1 bytes plus a terminator, and the call returns
  // size. For example, a 10-byte path with size 8 copies 7 bytes and returns 8.
  if (length >= size) {
    std::memcpy(buffer, path.data(), size - 1);
    buffer[size - 1] = '\0';
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return size;
  }
  std::memcpy(buffer, path.c_str(), length + 1);
  return static_cast<DWORD>(length);
}

BOOL GetModuleHandleExA(DWORD flags, const char* moduleName, HMODULE* module) {
  if (module == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if ((flags & GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS) == 0) {
    *module = GetModuleHandleA(moduleName);
    return *module != nullptr ? 1 : 0;
  }
  // With the address flag, moduleName carries an address rather than text; it is only compared
  // with segment ranges and never read.
  AddressSearch search{reinterpret_cast<std::uintptr_t>(moduleName)};
  dl_iterate_phdr(FindAddress, &search);
  *module = reinterpret_cast<HMODULE>(search.base);
  if (search.base == 0) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return 0;
  }
  return 1;
}

}  // namespace win
