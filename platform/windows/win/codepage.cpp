// Code pages on Win32: the system's own conversions. CP_ACP is the system's ANSI code page (Windows-1252 on a
// Western European or American installation).
#include "platform/win/codepage.h"

#include "win32.h"

namespace win {

int MultiByteToWideChar(UINT codePage, DWORD flags, const char* src, int srcLength, wchar_t* dst, int dstLength) {
  return ::MultiByteToWideChar(codePage, flags, src, srcLength, dst, dstLength);
}

int WideCharToMultiByte(UINT codePage, DWORD flags, const wchar_t* src, int srcLength, char* dst, int dstLength,
                        const char* defaultChar, BOOL* usedDefaultChar) {
  return ::WideCharToMultiByte(codePage, flags, src, srcLength, dst, dstLength, defaultChar, usedDefaultChar);
}

}  // namespace win
