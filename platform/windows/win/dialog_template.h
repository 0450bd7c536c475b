// Dialog templates built in memory from a module's resource table, in the layout the system's own resource
// compiler writes (DLGTEMPLATEEX with its items), for DialogBoxIndirectParamA and CreateDialogIndirectParamA.
#pragma once

#include <vector>

#include "platform/win/dialog.h"

namespace win {
namespace detail {

// The template of `resource`: the module's own dialog resource of that name when it has one
// (ModuleDialogTemplate), else built from the table: DWORD-aligned words, texts converted from the ANSI code page to UTF-16, sizes in
// dialog units as the table gives them. A table that names a font gets DS_SETFONT, so the dialog units are
// those of that font, as on the POSIX side.
std::vector<WORD> BuildDialogTemplate(const DialogResource& resource);

}  // namespace detail
}  // namespace win
