// ANSI text to COM text and back, with the ANSI code page.
#pragma once

#include <string>

#include "platform/com/bstr.h"

namespace hostlink {

// A new BSTR of the text's characters plus its terminating zero: the BSTR is one character longer than the
// text, so the zero lies inside its length. Null for a null text. The caller frees it.
com::BSTR AnsiToBstr(const char* text);

// The BSTR's text (up to its first zero character) in the ANSI code page; characters the code page cannot
// show become "?". "" for null. Does not free the BSTR.
std::string BstrToAnsi(com::BSTR text);

}  // namespace hostlink
