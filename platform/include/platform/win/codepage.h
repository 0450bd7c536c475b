// Conversion between narrow texts of a code page and wide texts.
//
// Wide texts are wchar_t strings holding one code point per element here (UTF-32); narrow texts are bytes of a
// code page. The ANSI code page (CP_ACP) is Windows-1252 on this platform, whatever the process locale says.
#pragma once

#include "platform/win/types.h"

namespace win {

inline constexpr UINT CP_ACP = 0;
inline constexpr UINT CP_UTF8 = 65001;

// Flag of MultiByteToWideChar: fail with ERROR_NO_UNICODE_TRANSLATION on an invalid byte sequence instead of
// writing U+FFFD.
inline constexpr DWORD MB_ERR_INVALID_CHARS = 0x00000008;

// Converts srcLength bytes of src (srcLength -1: up to and including its terminator) from codePage to wide.
// With dstLength 0 nothing is written and the number of wide characters needed is returned; else at most
// dstLength characters are written and their number returned (no terminator is added unless the source
// length included one). Bytes that are not valid in the code page become U+FFFD (UTF-8) or their control
// code point (the five unassigned bytes of Windows-1252), as the platform does.
// Returns 0 with the last error set: ERROR_INVALID_PARAMETER (null src, unknown code page, srcLength < -1,
// dst null with dstLength > 0), ERROR_INSUFFICIENT_BUFFER (dstLength too small). An empty source (length 0)
// also returns 0.
int MultiByteToWideChar(UINT codePage, DWORD flags, const char* src, int srcLength, wchar_t* dst, int dstLength);

// The reverse: wide to codePage bytes. A character the code page cannot show becomes defaultChar (a
// one-byte text; "?" when null) and *usedDefaultChar, when given, is set nonzero. For CP_UTF8 defaultChar and
// usedDefaultChar must be null (ERROR_INVALID_PARAMETER otherwise); surrogates and values above U+10FFFF are
// written as U+FFFD. Lengths, results and errors as MultiByteToWideChar, counted in bytes.
int WideCharToMultiByte(UINT codePage, DWORD flags, const wchar_t* src, int srcLength, char* dst, int dstLength,
                        const char* defaultChar, BOOL* usedDefaultChar);

}  // namespace win
