// DLGTEMPLATEEX in memory: the header (version 1, signature 0xFFFF), no menu, the standard dialog class, the
// caption, the font when DS_SETFONT, then per item (each starting on a DWORD boundary) its DLGITEMTEMPLATEEX,
// its class (the predefined atom for button, edit and static, else the name), its text and no creation data.
#include "dialog_template.h"

#include <cctype>
#include <cstring>
#include <string>

#include "dialog_resources.h"
#include "wide_text.h"
#include "win32.h"

namespace win {
namespace detail {
namespace {

void PutWord(std::vector<WORD>& out, WORD value) { out.push_back(value); }

void PutDword(std::vector<WORD>& out, DWORD value) {
  out.push_back(LOWORD(value));
  out.push_back(HIWORD(value));
}

void PutShort(std::vector<WORD>& out, short value) { out.push_back(static_cast<WORD>(value)); }

// A zero-terminated UTF-16 text from the ANSI code page; an empty text is the single zero word.
void PutText(std::vector<WORD>& out, const char* text) {
  for (const wchar_t c : detail::WideFromAnsi(text)) out.push_back(static_cast<WORD>(c));
  out.push_back(0);
}

void AlignToDword(std::vector<WORD>& out) {
  if (out.size() % 2 != 0) out.push_back(0);
}

// The predefined classes by their atom, as resource compilers write them; other classes by name.
void PutItemClass(std::vector<WORD>& out, const char* windowClass) {
  std::string lower = windowClass != nullptr ? windowClass : "";
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const struct {
    const char* name;
    WORD atom;
  } kPredefined[] = {{"button", 0x0080}, {"edit", 0x0081}, {"static", 0x0082},
                     {"listbox", 0x0083}, {"scrollbar", 0x0084}, {"combobox", 0x0085}};
  for (const auto& predefined : kPredefined) {
    if (lower == predefined.name) {
      PutWord(out, 0xFFFF);
      PutWord(out, predefined.atom);
      return;
    }
  }
  PutText(out, windowClass);
}

}  // namespace

std::vector<WORD> BuildDialogTemplate(const DialogResource& resource) {
  std::vector<WORD> own;
  if (ModuleDialogTemplate(resource, &own)) return own;
  const bool hasFont = resource.fontName != nullptr && resource.fontName[0] != '\0';
  DWORD style = resource.style;
  if (hasFont) style |= DS_SETFONT;
  if ((style & DS_SETFONT) == 0) style &= ~static_cast<DWORD>(DS_FIXEDSYS);  // DS_SHELLFONT needs a font

  std::vector<WORD> out;
  PutWord(out, 1);        // dlgVer
  PutWord(out, 0xFFFF);   // signature
  PutDword(out, 0);       // helpID
  PutDword(out, resource.exStyle);
  PutDword(out, style);
  PutWord(out, static_cast<WORD>(resource.itemCount));
  PutShort(out, resource.x);
  PutShort(out, resource.y);
  PutShort(out, resource.cx);
  PutShort(out, resource.cy);
  PutWord(out, 0);  // no menu
  PutWord(out, 0);  // the standard dialog class
  PutText(out, resource.caption);
  if ((style & DS_SETFONT) != 0) {
    PutWord(out, resource.fontPointSize != 0 ? resource.fontPointSize : 8);
    PutWord(out, FW_NORMAL);
    PutWord(out, 0x0100);  // italic FALSE, charset DEFAULT_CHARSET (1)
    PutText(out, hasFont ? resource.fontName : "MS Shell Dlg");
  }
  for (std::size_t i = 0; i < resource.itemCount; ++i) {
    const DialogItemResource& item = resource.items[i];
    AlignToDword(out);
    PutDword(out, 0);  // helpID
    PutDword(out, item.exStyle);
    PutDword(out, item.style | WS_CHILD);
    PutShort(out, item.x);
    PutShort(out, item.y);
    PutShort(out, item.cx);
    PutShort(out, item.cy);
    PutDword(out, static_cast<DWORD>(item.id));  // IDC_STATIC (-1) stays -1 for GetDlgCtrlID
    PutItemClass(out, item.windowClass);
    PutText(out, item.text);
    PutWord(out, 0);  // no creation data
  }
  AlignToDword(out);
  return out;
}

}  // namespace detail
}  // namespace win
