// The host's own commands (group "ACAD", at the bottom of the command stack): ARX and QUIT.
#pragma once

#include <string>

namespace cadhost {

void RegisterBuiltinCommands();

// Loads an application as the ARX command and --load do; prints why when it fails. True on success.
bool LoadApplication(const std::string& path);

}  // namespace cadhost
