/*
 * Converts ANSI text to a BSTR and back through wide characters in the active code page.
 * Characters above 0xFFFF are split into UTF-16 surrogate pairs on the way in, and pairs are
 * joined again on the way out.
 */
#include "hostlink/ansi_bstr.h"

#include <vector>

#include "platform/win/codepage.h"

namespace hostlink {

com::BSTR AnsiToBstr(const char* text) {
  if (!text) return nullptr;
  // The count includes the terminating zero.
  const int count = win::MultiByteToWideChar(win::CP_ACP, 0, text, -1, nullptr, 0);
  // A failed measurement still returns an allocated BSTR of length 1, not null.
  if (count <= 0) return com::SysAllocStringLen(nullptr, 1);
  std::vector<wchar_t> wide(static_cast<std::size_t>(count));
  win::MultiByteToWideChar(win::CP_ACP, 0, text, -1, wide.data(), count);
  std::vector<com::OLECHAR> utf16;
  utf16.reserve(wide.size());
  for (wchar_t c : wide) {
    const auto code = static_cast<char32_t>(c);
    // Characters above 0xFFFF become a surrogate pair: 0x1F600 gives 0xD83D followed by 0xDE00.
    if (code >= 0x10000) {
      utf16.push_back(static_cast<com::OLECHAR>(0xD800 + ((code - 0x10000) >> 10)));
      utf16.push_back(static_cast<com::OLECHAR>(0xDC00 + ((code - 0x10000) & 0x3FF)));
    } else {
      utf16.push_back(static_cast<com::OLECHAR>(code));
    }
  }
  return com::SysAllocStringLen(utf16.data(), static_cast<com::UINT>(utf16.size()));
}

std::string BstrToAnsi(com::BSTR text) {
  const com::UINT length = com::SysStringLen(text);
  std::vector<wchar_t> wide;
  wide.reserve(length);
  // Reading stops at the BSTR's length or at its first zero character. SysStringLen gives 0 for a
  // null BSTR, so null gives "".
  for (com::UINT i = 0; i < length && text[i] != 0; ++i) {
    char32_t code = text[i];
    // A high surrogate followed by a low one is joined: 0xD83D, 0xDE00 gives 0x1F600. A surrogate
    // without a partner is passed on as it stands.
    if (code >= 0xD800 && code <= 0xDBFF && i + 1 < length && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      code = 0x10000 + ((code - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    }
    wide.push_back(static_cast<wchar_t>(code));
  }
  if (wide.empty()) return {};
  const int size = static_cast<int>(wide.size());
  const int bytes = win::WideCharToMultiByte(win::CP_ACP, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  // A conversion that fails gives "".
  if (bytes <= 0) return {};
  std::string ansi(static_cast<std::size_t>(bytes), '\0');
  win::WideCharToMultiByte(win::CP_ACP, 0, wide.data(), size, &ansi[0], bytes, nullptr, nullptr);
  return ansi;
}

}  // namespace hostlink
