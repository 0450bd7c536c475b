// The record the usage reporter receives for an installation.
#include <string>
#include <vector>

#include "modules/plugin_names.h"
#include "platform/acad/host.h"
#include "platform/com/bstr.h"
#include "platform/unicode/utf16.h"
#include "platform/usage_com.h"
#include "support/caught_exception.h"
#include "support/utilities.h"
#include "workflow/usage_record.h"
#include "workflow/vx_conn.h"

namespace {

// The record's texts count their own characters only; a null text is the empty one.
com::BSTR AnsiToNewBstr(const char* text) { return com::AnsiToBstrTextOnly(text != nullptr ? text : ""); }

// Allocates with an explicit length, so the BSTR holds exactly the converted UTF-16 characters.
com::BSTR WideToBstr(const std::wstring& wide) {
  const std::u16string utf16 = unicode::Utf16FromWide(wide);
  return com::SysAllocStringLen(utf16.data(), static_cast<com::UINT>(utf16.size()));
}

// Empty when the host services or their version text are missing; slot 6 then holds an empty BSTR,
// not null.
std::wstring HostVersionText() {
  const acad::AcDbHostApplicationServices* services = acad::acdbHostApplicationServices();
  const wchar_t* version = services != nullptr ? services->versionString() : nullptr;
  return version != nullptr ? std::wstring(version) : std::wstring();
}

}  // namespace

// Every slot except the last is a newly allocated BSTR owned by the caller, who must free each
// one, as InstallSilencer does.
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

// Each slot is nulled after it is freed, so a second call frees nothing twice; SysFreeString
// ignores null slots such as slot 7.
void FreeUsageRecord(usage_com::UsageRecord& record) {
  for (com::BSTR& slot : record.slots) {
    com::SysFreeString(slot);
    slot = nullptr;
  }
}
