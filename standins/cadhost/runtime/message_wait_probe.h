// What the progress meter and the break check tell the message-wait probe (cadhost/control.h).
#pragma once

namespace cadhost::detail {

// A progress meter appears (not a replaced one) or is taken away; the command thread checks the user's break.
void MeterShown();
void MeterRestored();
void BreakChecked();

}  // namespace cadhost::detail
