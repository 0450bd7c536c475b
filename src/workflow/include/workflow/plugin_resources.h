// The dialog templates and icons that the main plug-in module carries as resources. The table is compiled into
// the module and announced to the platform when the module is loaded, so the module's dialogs are found through
// its handle, as in a resource section. The Windows build also carries them as real resources, made from the
// same list (plugin_resource_list.h).
#pragma once

#include "platform/win/dialog.h"
#include "workflow/plugin_resource_list.h"

namespace plugin_resources {

// The registration dialog and its user code field.
inline constexpr const char* kRegistrationDialog = "BRONDEL_WEB";
inline constexpr int kUserCodeItem = PLUGIN_USER_CODE_ITEM;
// The placeholder popup shown while the product browser runs (no items); MAKEINTRESOURCEA(kPlaceholderDialog).
inline constexpr win::WORD kPlaceholderDialog = PLUGIN_PLACEHOLDER_DIALOG;
// The dialog window's icons.
inline constexpr win::WORD kSmallIcon = PLUGIN_SMALL_ICON;
inline constexpr win::WORD kLargeIcon = PLUGIN_LARGE_ICON;

// The module's resource table (announced once the module is loaded).
const win::ModuleResources& Table();

}  // namespace plugin_resources
