// The record the usage reporter receives for an installation.
#include <string>
#include <vector>

#include "modules/plugin_names.h"
#include "platform/acad/host.h"
#include "platform/com/bstr.h"
#include "platform/usage_com.h"
#include "platform/win/codepage.h"
#include "support/caught_exception.h"
#include "support/utilities.h"
#include "workflow/usage_record.h"
#include "workflow/vx_conn.h"

namespace {

// A new BSTR of wide text (one code point per wchar_t), written in UTF-16.
com::BSTR WideToBstr(const std::wstring& wide) {
  std::u16string utf16;
  for (wchar_t c : wide) {
    const auto cp = static_cast<char32_t>(c);
    if (cp > 0xFFFF && cp <= 0x10FFFF) {
      utf16 += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
      utf16 += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      utf16 += static_cast<char16_t>(cp > 0xFFFF ? 0xFFFD : cp);
    }
  }
  return com::SysAllocStringLen(utf16.data(), static_cast<com::UINT>(utf16.size()));
}

com::BSTR AnsiToNewBstr(const char* text) {
  if (text == nullptr) return WideToBstr(std::wstring());
  const int length = static_cast<int>(std::char_traits<char>::length(text));
  std::wstring wide;
  if (length > 0) {
    wide.resize(static_cast<std::size_t>(length));  // one wide character per byte at most in Windows-1252
    const int written = win::MultiByteToWideChar(win::CP_ACP, 0, text, length, wide.data(), length);
    wide.resize(written > 0 ? static_cast<std::size_t>(written) : 0);
  }
  return WideToBstr(wide);
}

std::wstring HostVersionText() {
  const acad::AcDbHostApplicationServices* services = acad::acdbHostApplicationServices();
  const wchar_t* version = services != nullptr ? services->versionString() : nullptr;
  return version != nullptr ? std::wstring(version) : std::wstring();
}

}  // namespace

usage_com::UsageRecord VxConn::MakeUsageRecord(const char* text1, const char* text2) {
  usage_com::UsageRecord record{};
  record.slots[0] = AnsiToNewBstr(support::kProductTitle);
  record.slots[1] = AnsiToNewBstr(support::GetModuleVersionText(PluginModuleFileName()).c_str());
  record.slots[2] = AnsiToNewBstr("Brondel");
  record.slots[3] = AnsiToNewBstr(text1);
  record.slots[4] = AnsiToNewBstr(text2);
  record.slots[5] = AnsiToNewBstr("AutoCAD");
  record.slots[6] = WideToBstr(HostVersionText());
  record.slots[7] = nullptr;
  return record;
}

void FreeUsageRecord(usage_com::UsageRecord& record) {
  for (com::BSTR& slot : record.slots) {
    com::SysFreeString(slot);
    slot = nullptr;
  }
}
