/*
 * Converts class IDs to and from UTF-16 text by narrowing to ASCII around GuidFromString and
 * GuidToString.
 */
#include "platform/com/guid.h"

#include <string>

namespace com {

HRESULT CLSIDFromString(LPCOLESTR text, CLSID* clsid) {
  if (!clsid) return E_INVALIDARG;
  std::string narrow;
  for (LPCOLESTR p = text; p && *p; ++p) {
    // Any non-ASCII character refuses the text; a null text parses as empty.
    if (*p > 0x7F) return CO_E_CLASSSTRING;
    narrow += static_cast<char>(*p);
  }
  if (!GuidFromString(narrow, clsid)) return CO_E_CLASSSTRING;
  return S_OK;
}

int StringFromGUID2(REFGUID guid, LPOLESTR buffer, int capacity) {
  if (!buffer || capacity < 39) return 0;
  const std::string text = GuidToString(guid);
  for (std::size_t i = 0; i < text.size(); ++i) buffer[i] = static_cast<OLECHAR>(text[i]);
  buffer[text.size()] = 0;
  // The count includes the terminating zero.
  return static_cast<int>(text.size()) + 1;
}

}  // namespace com
