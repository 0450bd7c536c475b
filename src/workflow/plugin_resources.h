// The dialog templates and icons that the main plug-in module carries as resources. The table is compiled into
// the module and announced to the platform when the module is loaded, so the module's dialogs are found through
// its handle, as in a resource section. A Windows build makes its templates from the same table.
#pragma once

#include "platform/win/dialog.h"

namespace plugin_resources {

// The registration dialog and its user code field.
inline constexpr const char* kRegistrationDialog = "BRONDEL_WEB";
inline constexpr int kUserCodeItem = 1102;
// The placeholder popup shown while the product browser runs (no items); MAKEINTRESOURCEA(kPlaceholderDialog).
inline constexpr win::WORD kPlaceholderDialog = 10000;
// The dialog window's icons.
inline constexpr win::WORD kSmallIcon = 115;
inline constexpr win::WORD kLargeIcon = 118;

// The module's resource table (announced once the module is loaded).
const win::ModuleResources& Table();

}  // namespace plugin_resources
