/*
 * Allocates, copies and frees result-buffer links and their strings on the host heap. acutRelRb
 * frees a link's string only when acutIsTextType counts its type as text, so such a link must hold
 * null or a string from that same heap.
 */
#include "platform/acad/resbuf.h"

#include <cstring>
#include <cwchar>

#include "platform/acad/heap.h"

namespace acad {

bool acutIsTextType(int type) {
  return type == RTSTR || (type >= 0 && type <= 9) || (type >= 100 && type <= 105) ||
         (type >= 300 && type <= 369) || (type >= 410 && type <= 419) || (type >= 430 && type <= 439) ||
         (type >= 470 && type <= 479) || (type >= 999 && type <= 1003);
}

resbuf* acutNewRb(int type) {
  auto* link = static_cast<resbuf*>(acad_malloc(sizeof(resbuf)));
  if (link == nullptr) return nullptr;
  // Zeroing leaves rbnext and the value null, so releasing a fresh text link frees no string.
  std::memset(link, 0, sizeof(resbuf));
  link->restype = static_cast<short>(type);
  return link;
}

int acutRelRb(resbuf* list) {
  while (list != nullptr) {
    resbuf* next = list->rbnext;
    if (acutIsTextType(list->restype)) acad_free(list->resval.rstring);
    acad_free(list);
    list = next;
  }
  return RTNORM;
}

ACHAR* acutNewString(const ACHAR* text) {
  if (text == nullptr) return nullptr;
  const std::size_t length = std::wcslen(text);
  auto* copy = static_cast<ACHAR*>(acad_malloc((length + 1) * sizeof(ACHAR)));
  if (copy == nullptr) return nullptr;
  // Copying length + 1 characters brings the terminator along.
  std::wmemcpy(copy, text, length + 1);
  return copy;
}

}  // namespace acad
