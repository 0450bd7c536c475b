// BSTR: COM's counted wide text. The pointer addresses the first UTF-16 character; the four bytes before it
// hold the length in bytes, and a zero character follows the last one (not counted). A null BSTR is the
// empty text. Every BSTR from these calls is freed with SysFreeString, by whoever owns it: the caller for
// out-arguments, the callee never for in-arguments.
#pragma once

#include <string>

#include "platform/com/types.h"

namespace com {

using BSTR = OLECHAR*;

// Copies the zero-terminated text; null for a null text or when out of memory.
BSTR SysAllocString(LPCOLESTR text);
// A BSTR of exactly `length` characters copied from `text`, which may hold zeros; with a null `text` the
// characters are zero. Null when out of memory.
BSTR SysAllocStringLen(LPCOLESTR text, UINT length);
// Frees a BSTR; null is ignored.
void SysFreeString(BSTR text);
// Length in characters (0 for null), including any zero characters inside the length.
UINT SysStringLen(BSTR text);
UINT SysStringByteLen(BSTR text);

// Narrow texts of a code page and BSTRs, the one conversion the system uses at the COM boundary.
// AnsiToBstr: a new BSTR of `text` converted from `codePage` (the win port's CP_ACP, the ANSI code page, or
// CP_UTF8), one character longer than the text so that its terminating zero lies inside the BSTR's length;
// characters beyond the basic plane become surrogate pairs. Null for a null text or when out of memory.
BSTR AnsiToBstr(const char* text, UINT codePage = 0);
// AnsiToBstrTextOnly: the same conversion with the text's own length, no terminator inside it, for a peer that
// takes every character of a BSTR's length as text (the usage reporter's record).
BSTR AnsiToBstrTextOnly(const char* text, UINT codePage = 0);
// BstrToAnsi: the BSTR's text up to its first zero character in the ANSI code page; surrogate pairs are
// joined first, and characters the code page cannot show become "?". "" for null. Does not free the BSTR.
std::string BstrToAnsi(BSTR text);

}  // namespace com
