// Result-buffer lists: allocation and release. Every link and every text inside a list comes from the host
// heap, so a list made by one module can be freed by another.
#pragma once

#include "platform/acad/types.h"

namespace acad {

// A new link of the given type with a zeroed value and no successor; null when the heap refuses. A text
// type (RTSTR and the text group codes) starts with a null text; set it with acutNewString.
resbuf* acutNewRb(int type);

// Frees a whole list, the texts inside it included; null is ignored.
int acutRelRb(resbuf* list);

// A copy of a wide text on the host heap (for rstring); null for a null text or when the heap refuses.
ACHAR* acutNewString(const ACHAR* text);

// Whether a link's value is a text: RTSTR, and the group codes 0-9, 100-105 (handles too), 300-369, 410-419,
// 430-439, 470-479, 999-1003.
bool acutIsTextType(int type);

}  // namespace acad
