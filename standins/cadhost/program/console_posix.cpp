// The program's arguments and standard streams on POSIX: UTF-8 already.
#include <unistd.h>

#include "console.h"

namespace cadhost {

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  return std::vector<std::string>(argv + 1, argv + argc);
}

void PrepareStandardStreams() {}

void InitialiseHostThread() {}

void EndHostThread() {}

bool IsTerminal(int fd) { return ::isatty(fd) != 0; }

}  // namespace cadhost
