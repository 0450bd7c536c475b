// A deployment folder of the 2018 release in a temporary folder, for cadhost runs of the release loader:
// loader, plug-in and the two libraries, the menu where a test asks for it, and a folder for PROGRAMDATA.
#pragma once

#include <cctype>
#include <string>
#include <vector>

#include "test_common/cadhost_session.h"

namespace modules_test {

inline const std::string kDeploy = BRONDEL_DEPLOY_DIR;
inline const std::string kMenuFolder = "/Brondel/Brondel Vexor plugin for AutoCAD";

struct Deployment {
  test_common::TempFolder root;
  std::string deploy;
  std::string programData = root.path() + "/ProgramData";

  // folderName: the deployment folder's name on the file system (UTF-8).
  explicit Deployment(bool withGeometryLibrary = true, const std::string& folderName = "Deploy")
      : deploy(root.path() + "/" + folderName) {
    test_common::MakeFolders(deploy);
    test_common::MakeFolders(programData);
    for (const char* file : {"Brondel_Load_R22_x64.arx", "Brondel_R22_x64.arx", "Qbase640.dll", "Vivev640.dll"}) {
      if (!withGeometryLibrary && std::string(file) == "Vivev640.dll") continue;
      test_common::CopyFile(kDeploy + "/" + file, deploy + "/" + file);
    }
  }
  void MenuBesideLoader() { test_common::CopyFile(kDeploy + "/BrondelVexo.cuix", deploy + "/BrondelVexo.cuix"); }
  void MenuInProgramData() {
    test_common::MakeFolders(programData + kMenuFolder);
    test_common::CopyFile(kDeploy + "/BrondelVexo.cuix", programData + kMenuFolder + "/BrondelVexo.cuix");
  }
  std::string Loader() const { return deploy + "/Brondel_Load_R22_x64.arx"; }
  // The folder as the loader's messages print it: the module path upper-cased, as the system's gives it.
  std::string UpperCaseFolder() const {
    std::string upper = deploy;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
  }
  // A cadhost session of the loader with this deployment's PROGRAMDATA.
  test_common::CadhostSession LoaderSession(const std::vector<std::string>& script) const {
    return test_common::CadhostSession(script).Load(Loader()).Environment("PROGRAMDATA", programData);
  }
};

}  // namespace modules_test
