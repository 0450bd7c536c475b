// What each module exports: exactly the names other modules of the host may use.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/utilities.h"

namespace {

struct ModuleExports {
  const char* file;
  std::vector<const char*> present;
  std::vector<const char*> absent;
};

TEST(ModuleExports, EachModuleExportsItsSurfaceOnly) {
  const std::vector<const char*> pmutex = {"_ZN6PMutexC1Ev", "_ZN6PMutexD1Ev", "_ZN6PMutex7AcquireEv",
                                           "_ZN6PMutex7ReleaseEv"};
  // Names inside the modules that must stay hidden: two modules define them, and each must call its own.
  const std::vector<const char*> inner = {"_Z10LoadModuleR11ModuleEntryPKc", "_Z13UnloadModules11ModuleTable",
                                          "_Z15GetModuleFolderPKcPcj"};
  std::vector<ModuleExports> modules = {
      {"Brondel_R23_x64.arx", {"acrxEntryPoint", "acrxGetApiVersion"}, inner},
      {"Brondel_R22_x64.arx", {"acrxEntryPoint", "acrxGetApiVersion"}, inner},
      {"Brondel_Load_R22_x64.arx", {"acrxEntryPoint", "acrxGetApiVersion"}, inner},
  };
  for (auto& module : modules) module.present.insert(module.present.end(), pmutex.begin(), pmutex.end());
  // The plug-in's C services and no-value constants, for other modules of the host.
  const std::vector<const char*> services = {"gwGmalloc",  "gwGrealloc",      "gwGfree",     "gwGmallocH",
                                             "gwclip_has_data", "gwclip_copy", "gwclip_paste", "gwgetsubstring",
                                             "NULLBYTE",   "NULLSHORT",       "NULLLONG",    "NULLFLOAT",
                                             "NULLDOUBLE"};
  for (int i : {0, 1}) modules[i].present.insert(modules[i].present.end(), services.begin(), services.end());
  // The loader offers no services of the plug-in.
  modules[2].absent.insert(modules[2].absent.end(), {"gwGmalloc", "gwclip_copy", "NULLLONG", "NULLDOUBLE"});

  for (const ModuleExports& module : modules) {
    SCOPED_TRACE(module.file);
    void* handle = ::dlopen((std::string(BRONDEL_DEPLOY_DIR) + "/" + module.file).c_str(), RTLD_LAZY | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << ::dlerror();
    for (const char* name : module.present) EXPECT_NE(::dlsym(handle, name), nullptr) << name;
    for (const char* name : module.absent) EXPECT_EQ(::dlsym(handle, name), nullptr) << name;
    ::dlclose(handle);
  }
}

TEST(ModuleVersions, EachDeliverableCarriesItsProductVersion) {
  struct Case {
    const char* file;
    const char* version;
  };
  const Case cases[] = {
      {"Brondel_R23_x64.arx", "2019.6.1"},
      {"Brondel_R22_x64.arx", "2019.6.1"},
      {"Brondel_Load_R22_x64.arx", "2019.6.1"},
      {"Vivev640.dll", "6.4"},
  };
  for (const Case& c : cases) {
    void* handle = ::dlopen((std::string(BRONDEL_DEPLOY_DIR) + "/" + c.file).c_str(), RTLD_LAZY | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << ::dlerror();
    EXPECT_EQ(support::GetModuleVersionText(c.file), c.version) << c.file;
    ::dlclose(handle);
  }
}

}  // namespace
