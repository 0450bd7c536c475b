// What each module offers other modules of the host, the same on Linux and on Windows: the exports test of each
// build checks its module files against these names.
#pragma once

#include <set>
#include <string>
#include <vector>

namespace module_surface {

inline const std::set<std::string> kEntry = {"acrxEntryPoint", "acrxGetApiVersion"};
inline const std::set<std::string> kPMutex = {"_ZN6PMutexC1Ev", "_ZN6PMutexC2Ev",        "_ZN6PMutexD1Ev",
                                              "_ZN6PMutexD2Ev", "_ZN6PMutex7AcquireEv", "_ZN6PMutex7ReleaseEv"};
// The plug-in's C services, for other modules of the host.
inline const std::set<std::string> kServices = {"gwGmalloc",       "gwGrealloc",  "gwGfree",      "gwGmallocH",
                                                "gwclip_has_data", "gwclip_copy", "gwclip_paste", "gwgetsubstring"};
// Its no-value constants: data, not functions.
inline const std::set<std::string> kConstants = {"NULLBYTE", "NULLSHORT", "NULLLONG", "NULLFLOAT", "NULLDOUBLE"};

struct Module {
  const char* file;
  std::vector<const std::set<std::string>*> surface;
};

// The loader offers no services of the plug-in.
inline const std::vector<Module> kModules = {
    {"Brondel_R23_x64.arx", {&kEntry, &kPMutex, &kServices, &kConstants}},
    {"Brondel_R22_x64.arx", {&kEntry, &kPMutex, &kServices, &kConstants}},
    {"Brondel_Load_R22_x64.arx", {&kEntry, &kPMutex}},
};

inline std::set<std::string> Names(const Module& module) {
  std::set<std::string> names;
  for (const std::set<std::string>* part : module.surface) names.insert(part->begin(), part->end());
  return names;
}

}  // namespace module_surface
