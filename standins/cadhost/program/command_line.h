// The host's command line: "Command: " prompt, commands by name, until QUIT or the end of the input.
#pragma once

#include <string>

namespace cadhost {

// Output of the program: everything printed goes to standard output unchanged; the command line remembers
// whether the last text ended a line so that its prompt starts on a line of its own.
void InstallStandardOutput();
bool AtLineStart();

// Runs one command by name, as typed at the prompt: the local name first, then the global name ("_NAME"
// forces the global name). Prints the host's message for an unknown command.
void RunCommand(const std::string& typedName);

// True while a command typed at the prompt runs (any thread may ask).
bool CommandRunning();

// The prompt loop; returns when QUIT ran or the input ended.
void RunCommandLine();

// Ends the prompt loop after the running command (the QUIT command).
void RequestQuit();

}  // namespace cadhost
