// The announced resource tables of loaded modules, for the dialog code of this library.
#pragma once

#include <string>
#include <vector>

#include "platform/win/dialog.h"

namespace win {
namespace detail {

// The dialog template of a module; null with ERROR_MOD_NOT_FOUND or ERROR_RESOURCE_NAME_NOT_FOUND.
const DialogResource* FindDialogResource(HINSTANCE instance, const char* name);
// The module's own dialog resource (RT_DIALOG) of the table entry's name, when the module that announced the
// table was built with one (its .rc made from the same list): its bytes as words, into `words`. False otherwise.
bool ModuleDialogTemplate(const DialogResource& resource, std::vector<WORD>* words);
// The template's name for people: its text, or "#" and its number.
std::string TemplateNameText(const DialogResource& resource);

}  // namespace detail
}  // namespace win
