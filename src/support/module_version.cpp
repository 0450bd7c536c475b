/*
 * Finds an already loaded module by file name, reads the version resource of the file it was
 * loaded from, and joins the nonzero parts of the fixed product version; any failed step gives an
 * empty string.
 */
#include <string>
#include <vector>

#include "platform/win/module.h"
#include "platform/win/version.h"
#include "support/utilities.h"

namespace support {

std::string GetModuleVersionText(const char* moduleFileName) {
  win::HMODULE module = win::GetModuleHandleA(moduleFileName);
  if (module == nullptr) return {};
  char path[4096];
  const win::DWORD length = win::GetModuleFileNameA(module, path, sizeof path);
  // A length equal to the buffer size means the path was cut off, so that case fails too.
  if (length == 0 || length >= sizeof path) return {};
  win::DWORD handle = 0;
  const win::DWORD size = win::GetFileVersionInfoSizeA(path, &handle);
  if (size == 0) return {};
  std::vector<char> data(size);
  void* value = nullptr;
  win::UINT valueLength = 0;
  if (!win::GetFileVersionInfoA(path, handle, size, data.data()) ||
      !win::VerQueryValueA(data.data(), "\\", &value, &valueLength) || valueLength < sizeof(win::VS_FIXEDFILEINFO)) {
    return {};
  }
  const auto* info = static_cast<const win::VS_FIXEDFILEINFO*>(value);
  const unsigned parts[4] = {info->dwProductVersionMS >> 16, info->dwProductVersionMS & 0xFFFF,
                             info->dwProductVersionLS >> 16, info->dwProductVersionLS & 0xFFFF};
  std::string text;
  for (unsigned part : parts) {
    if (part == 0) continue;
    if (!text.empty()) text += '.';
    text += std::to_string(part);
  }
  return text;
}

}  // namespace support
