// The installed message-box answer source (win/message_box.h), held once per process for the message boxes of
// either side of the win port and for the Win32 side's hook that answers the boxes of other modules: both
// compile message_box_source.cpp, which also defines SetMessageBoxAnswerSource.
#pragma once

#include "platform/win/message_box.h"

namespace win::detail {

// The source installed now; empty when none is.
MessageBoxAnswerSource InstalledMessageBoxAnswerSource();

}  // namespace win::detail
