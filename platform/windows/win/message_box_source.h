// The message-box answer source installed in this copy of the port (message_box.cpp), for the thread hook that
// answers the system's message boxes of other modules (dialog_thread_hook.cpp).
#pragma once

#include "platform/win/message_box.h"

namespace win::detail {

MessageBoxAnswerSource InstalledMessageBoxAnswerSource();

}  // namespace win::detail
