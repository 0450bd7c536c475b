// BSTR on Win32: oleaut32's own allocator, so that BSTRs cross to and from other COM servers.
#include "platform/com/bstr.h"

#include "ole32.h"

namespace com {

static_assert(sizeof(OLECHAR) == sizeof(::OLECHAR), "COM text is UTF-16 on both sides");

BSTR SysAllocString(LPCOLESTR text) { return reinterpret_cast<BSTR>(::SysAllocString(native::Text(text))); }

BSTR SysAllocStringLen(LPCOLESTR text, UINT length) {
  return reinterpret_cast<BSTR>(::SysAllocStringLen(native::Text(text), length));
}

void SysFreeString(BSTR text) { ::SysFreeString(reinterpret_cast<::BSTR>(text)); }

UINT SysStringLen(BSTR text) { return ::SysStringLen(reinterpret_cast<::BSTR>(text)); }

UINT SysStringByteLen(BSTR text) { return ::SysStringByteLen(reinterpret_cast<::BSTR>(text)); }

}  // namespace com
