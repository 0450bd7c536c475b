// Narrow (ANSI) texts of the plug-in, the host's wide texts and COM's BSTRs, and handles as text.
#pragma once

#include <cstddef>
#include <string>

#include "platform/acad/database.h"
#include "platform/com/bstr.h"
#include "platform/win/codepage.h"

namespace VXUtils {

// Between the ANSI code page and the host's wide text.
std::wstring AnsiToWide(const std::string& text);
std::string WideToAnsi(const std::wstring& text);

// A new BSTR of the text converted from `codePage`, one character longer than the text so that the
// terminating zero lies inside its length; null for a null text (or when out of memory). Free it with
// com::SysFreeString.
com::BSTR ToBstr(const char* text, win::UINT codePage = win::CP_ACP);

// Converts the wide text into `buffer` (at most `size` bytes, terminator included) in the ANSI code page.
// A null text gives "".
void ToNarrow(const wchar_t* text, char* buffer, std::size_t size);

// The handle's hexadecimal text in `buffer` (at most `size` bytes, terminator included); "" when it does not
// fit.
void HandleToText(const acad::AcDbHandle& handle, char* buffer, std::size_t size);

}  // namespace VXUtils
