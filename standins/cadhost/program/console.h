// The program's side of the system: its arguments, its standard streams.
#pragma once

#include <string>
#include <vector>

namespace cadhost {

// The descriptor of the standard input.
inline constexpr int kStandardInput = 0;

// The program's arguments after its name, in UTF-8 (on Windows read wide, so any Unicode path arrives whole).
std::vector<std::string> ProgramArguments(int argc, char** argv);

// The standard output and error carry the transcript's bytes as they are printed: UTF-8, lines ending in '\n'
// (on Windows binary mode, and a console shows UTF-8).
void PrepareStandardStreams();

// The command thread as the host keeps it: on Windows with OLE initialised (single-threaded apartment), as the
// CAD host does before any application loads; EndHostThread undoes it at the end. Nothing on POSIX.
void InitialiseHostThread();
void EndHostThread();

// True when descriptor fd is a terminal (the user sees what is typed, so it is not echoed).
bool IsTerminal(int fd);

}  // namespace cadhost
