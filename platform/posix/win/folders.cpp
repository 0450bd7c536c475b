#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/win/folders.h"

namespace win {

DWORD GetTempPathA(DWORD size, char* buffer) {
  const char* fromEnvironment = std::getenv("TMPDIR");
  std::string folder = fromEnvironment != nullptr && fromEnvironment[0] != '\0' ? fromEnvironment : "/tmp";
  if (folder.back() != '/') folder += '/';
  if (buffer == nullptr || folder.size() + 1 > size) return static_cast<DWORD>(folder.size() + 1);
  std::memcpy(buffer, folder.c_str(), folder.size() + 1);
  return static_cast<DWORD>(folder.size());
}

}  // namespace win
