// How a resource is named in a call: a text, or a number passed as a pointer value (MAKEINTRESOURCEA). Portable:
// both sides of the win port compile resource_name.cpp.
#pragma once

#include "platform/win/types.h"

namespace win::detail {

// A number given as MAKEINTRESOURCEA: a pointer value below 0x10000.
bool IsResourceNumber(const char* name);
// Whether `wanted` names the resource called `name` (null: a numbered one) with number `id`. A text matches
// regardless of letter case; "#123" means the number 123, as in Win32.
bool ResourceNameMatches(const char* wanted, const char* name, WORD id);

}  // namespace win::detail
