// GUID texts on Win32: ole32's parser and writer.
#include "platform/com/guid.h"

#include "ole32.h"

namespace com {

HRESULT CLSIDFromString(LPCOLESTR text, CLSID* clsid) {
  if (clsid == nullptr) return E_INVALIDARG;
  return ::CLSIDFromString(native::Text(text), reinterpret_cast<::CLSID*>(clsid));
}

int StringFromGUID2(REFGUID guid, LPOLESTR buffer, int capacity) {
  return ::StringFromGUID2(native::Guid(guid), reinterpret_cast<::LPOLESTR>(buffer), capacity);
}

}  // namespace com
