/*
 * Converts text between the server objects' BSTRs and UTF-8 strings through the platform's UTF-16
 * helpers; ToBstr returns a newly allocated BSTR.
 */
#include "text_convert.h"

#include <string_view>

#include "platform/unicode/utf16.h"

namespace vexor {

std::string FromBstr(com::BSTR text) {
  std::u16string_view characters(text, com::SysStringLen(text));
  return unicode::Utf8FromUtf16(characters.substr(0, characters.find(u'\0')));
}

com::BSTR ToBstr(const std::string& text) {
  const std::u16string utf16 = unicode::Utf16FromUtf8(text);
  return com::SysAllocStringLen(utf16.data(), static_cast<com::UINT>(utf16.size()));
}

}  // namespace vexor
