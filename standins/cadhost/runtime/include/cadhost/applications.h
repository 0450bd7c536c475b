// The applications (modules) loaded into the host, for the command line and for tests.
#pragma once

#include <string>
#include <vector>

namespace cadhost {

struct ApplicationInfo {
  std::wstring name;  // file name as loaded, e.g. "Brondel_R23_x64.arx"
  std::string path;   // the file found on disk
  bool locked = true; // until the application unlocks itself
  bool mdiAware = false;
};

// Loaded applications in load order.
std::vector<ApplicationInfo> LoadedApplications();

// Why the last acedArxLoad or acedArxUnload of this process failed, as a sentence for the command line
// (empty after a success).
std::string LastApplicationError();

// Ends the session: sends kUnloadAppMsg to every application, the last loaded first, locked or not, as the
// host does when it quits. Libraries stay mapped until the process ends.
void UnloadAllApplications();

}  // namespace cadhost
