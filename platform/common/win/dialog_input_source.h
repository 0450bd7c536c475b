// The installed dialog input source (win/dialog_input.h), held once per process for the dialog code of either
// side of the win port: both compile dialog_input_source.cpp, which also defines SetDialogInputSource.
#pragma once

#include <memory>

#include "platform/win/dialog_input.h"

namespace win::detail {

// The source installed now; null when none is. Shared, so that a source's own state lives on between calls
// while another thread installs a new one.
std::shared_ptr<DialogInputSource> InstalledDialogInputSource();

}  // namespace win::detail
