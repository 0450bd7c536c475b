// Input from the terminal or a pipe, read on a thread of its own so that the host keeps taking what is typed
// while a command waits for another program (and pumps the main window's messages meanwhile).
#pragma once

#include <istream>

namespace cadhost {

// Installs the input reader over `input` and the main window's procedure. A line that arrives while the main
// window is disabled and no prompt or dialog asks for input (a command waits for another program) is refused
// with a message, at once when the running command pumps messages, else at the next prompt; it is never run or
// taken as an answer. "^C" while a command runs and no prompt or dialog asks is recorded as the user's break
// (acedUsrBrk). Other lines stay in order for the prompts and dialogs that follow.
void InstallTypedInput(std::istream& input, bool echo);

// The message the reading thread posts to the main window for each new line.
inline constexpr unsigned kTypedLineMessage = 0x8000 + 0x51;  // WM_APP + 0x51

}  // namespace cadhost
