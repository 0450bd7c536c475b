/*
 * Keeps a per-thread last error code and converts errno values to these codes and back into
 * message text. ErrorFromErrno looks errno up in kPairs; an errno with no row is returned with the
 * ERROR_FROM_ERRNO bit set, and FormatMessageA undoes either path before asking strerror_r for the
 * text.
 */
#include <cerrno>
#include <cstring>
#include <string>

#include "platform/posix/errno_error.h"
#include "platform/win/error.h"
#include "platform/win/files.h"

namespace win {
namespace {

// Each thread has its own code, so one thread's SetLastError never overwrites another's.
thread_local DWORD lastError = ERROR_SUCCESS;

struct CodePair {
  DWORD code;
  int errnoValue;
};

// Codes that have a close POSIX counterpart. The first row of a code gives its text.
constexpr CodePair kPairs[] = {
    {ERROR_FILE_NOT_FOUND, ENOENT},      {ERROR_PATH_NOT_FOUND, ENOTDIR},
    {ERROR_ACCESS_DENIED, EACCES},       {ERROR_ACCESS_DENIED, EPERM},
    {ERROR_INVALID_HANDLE, EBADF},       {ERROR_NOT_ENOUGH_MEMORY, ENOMEM},
    {ERROR_BAD_FORMAT, ENOEXEC},         {ERROR_FILE_EXISTS, EEXIST},
    {ERROR_INVALID_PARAMETER, EINVAL},   {ERROR_INSUFFICIENT_BUFFER, ERANGE},
    {ERROR_INVALID_NAME, EINVAL},
    {ERROR_MOD_NOT_FOUND, ELIBACC},      {ERROR_NO_UNICODE_TRANSLATION, EILSEQ},
    {ERROR_DISK_FULL, ENOSPC},
};

}  // namespace

DWORD GetLastError() { return lastError; }

void SetLastError(DWORD code) { lastError = code; }

DWORD posix::ErrorFromErrno(int errnoValue) {
  for (const CodePair& pair : kPairs) {
    // EINVAL appears in two rows, and the earlier one wins, so it always becomes
    // ERROR_INVALID_PARAMETER.
    if (pair.errnoValue == errnoValue) return pair.code;
  }
  return posix::ERROR_FROM_ERRNO | static_cast<DWORD>(errnoValue);
}

DWORD FormatMessageA(DWORD code, char* buffer, DWORD size) {
  if (buffer == nullptr || size == 0) return 0;
  buffer[0] = '\0';
  int errnoValue = 0;
  if ((code & posix::ERROR_FROM_ERRNO) != 0) {
    errnoValue = static_cast<int>(code & ~posix::ERROR_FROM_ERRNO);
  } else {
    for (const CodePair& pair : kPairs) {
      if (pair.code == code) {
        errnoValue = pair.errnoValue;
        break;
      }
    }
  }
  // Success gets fixed text though no row names it; any other code that yields no errno gets no
  // message and 0.
  if (code == ERROR_SUCCESS) {
    errnoValue = 0;
  } else if (errnoValue == 0) {
    return 0;
  }
  char scratch[256];
  // The GNU strerror_r returns the text, which may or may not be the scratch buffer.
  const char* text = strerror_r(errnoValue, scratch, sizeof scratch);
  std::string message = code == ERROR_SUCCESS ? "The operation completed successfully." : text;
  message += "\r\n";
  // The text, line break and terminator must fit in size bytes; otherwise 0 is returned and the
  // buffer stays empty.
  if (message.size() >= size) return 0;
  std::memcpy(buffer, message.c_str(), message.size() + 1);
  return static_cast<DWORD>(message.size());
}

}  // namespace win
