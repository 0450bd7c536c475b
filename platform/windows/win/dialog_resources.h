// The announced resource tables of loaded modules, for the dialog code of this library.
#pragma once

#include <string>

#include "platform/win/dialog.h"

namespace win {
namespace detail {

// The dialog template of a module; null with ERROR_MOD_NOT_FOUND or ERROR_RESOURCE_NAME_NOT_FOUND.
const DialogResource* FindDialogResource(HINSTANCE instance, const char* name);
// The template's name for people: its text, or "#" and its number.
std::string TemplateNameText(const DialogResource& resource);

}  // namespace detail
}  // namespace win
