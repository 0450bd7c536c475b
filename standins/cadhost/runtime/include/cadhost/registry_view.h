// What the host's registry holds, for the command line's listing commands and for tests.
#pragma once

#include <string>
#include <vector>

namespace cadhost {

struct CommandInfo {
  std::wstring group;
  std::wstring globalName;
  std::wstring localName;
};

// Every registered command, from the top of the command stack down.
std::vector<CommandInfo> RegisteredCommands();

// The names of the registered services, in the order they were registered.
std::vector<std::wstring> RegisteredServices();

}  // namespace cadhost
