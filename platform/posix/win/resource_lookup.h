// Lookups in the announced module resources, for the dialog code of this library.
#pragma once

#include <string>

#include "platform/win/dialog.h"

namespace win {
namespace detail {

// The dialog template of a module; null with ERROR_MOD_NOT_FOUND or ERROR_RESOURCE_NAME_NOT_FOUND.
const DialogResource* FindDialogResource(HINSTANCE instance, const char* name);
// A resource name for people: the text, or "#" and the number.
std::string ResourceNameText(const char* name);

}  // namespace detail
}  // namespace win
