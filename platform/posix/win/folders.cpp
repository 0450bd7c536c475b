/*
 * Answers GetTempPathA from TMPDIR when it is set and non-empty, else from /tmp, always with a
 * trailing slash and in the ANSI code page.
 */
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/posix/posix_path.h"
#include "platform/win/error.h"
#include "platform/win/folders.h"

namespace win {

DWORD GetTempPathA(DWORD size, char* buffer) {
  const char* fromEnvironment = std::getenv("TMPDIR");
  std::string folder = fromEnvironment != nullptr && fromEnvironment[0] != '\0' ? fromEnvironment : "/tmp";
  if (folder.back() != '/') folder += '/';
  if (!posix::AnsiFromUtf8(folder, &folder)) {
    SetLastError(ERROR_NO_UNICODE_TRANSLATION);
    return 0;
  }
  // With no buffer or one too small, returns the size needed including the terminator, 6 for
  // "/tmp/"; on success it returns the length without it, 5.
  if (buffer == nullptr || folder.size() + 1 > size) return static_cast<DWORD>(folder.size() + 1);
  std::memcpy(buffer, folder.c_str(), folder.size() + 1);
  return static_cast<DWORD>(folder.size());
}

}  // namespace win
