// GUIDs: class and interface identifiers, with the brace text form
// "{DD02CA85-5383-46CA-A096-9155EB453C17}".
#pragma once

#include <cstdint>
#include <string>

#include "platform/com/types.h"

namespace com {

struct GUID {
  std::uint32_t Data1;
  std::uint16_t Data2;
  std::uint16_t Data3;
  std::uint8_t Data4[8];
};
using IID = GUID;
using CLSID = GUID;
using REFGUID = const GUID&;
using REFIID = const IID&;
using REFCLSID = const CLSID&;

inline constexpr GUID GUID_NULL{0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};

inline bool operator==(const GUID& a, const GUID& b) {
  if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
  for (int i = 0; i < 8; ++i)
    if (a.Data4[i] != b.Data4[i]) return false;
  return true;
}
inline bool operator!=(const GUID& a, const GUID& b) { return !(a == b); }
inline bool IsEqualGUID(REFGUID a, REFGUID b) { return a == b; }

// Brace form, upper-case hexadecimal digits, 38 characters.
std::string GuidToString(REFGUID guid);
// Parses the brace form; hexadecimal digits in either case. False (and *guid untouched) for anything else,
// including text before or after the braces.
bool GuidFromString(const std::string& text, GUID* guid);

// The same in wide text. CLSIDFromString gives CO_E_CLASSSTRING for text that is not a brace form.
HRESULT CLSIDFromString(LPCOLESTR text, CLSID* clsid);
// Writes the brace form with its terminating zero; returns the characters written including the zero,
// or 0 when capacity is below 39.
int StringFromGUID2(REFGUID guid, LPOLESTR buffer, int capacity);

}  // namespace com
