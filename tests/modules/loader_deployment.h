// A deployment folder of the 2018 release in a temporary folder, for cadhost runs of the release loader:
// loader, plug-in and the two libraries, the menu where a test asks for it, and a folder for PROGRAMDATA.
#pragma once

#include <cctype>
#include <string>
#include <vector>

#include "test_common/cadhost_session.h"
#include "test_common/command_run.h"

namespace modules_test {

inline const std::string kDeploy = test_common::BuiltHost().DeployDir();
inline const std::string kMenuFolder = "/Brondel/Brondel Vexor plugin for AutoCAD";

inline std::vector<std::string> LoaderFiles(bool withGeometryLibrary) {
  std::vector<std::string> files = {"Brondel_Load_R22_x64.arx", "Brondel_R22_x64.arx", "Qbase640.dll"};
  if (withGeometryLibrary) files.push_back("Vivev640.dll");
  return files;
}

struct Deployment : test_common::CommandDeployment {
  std::string programData = root.path() + "/ProgramData";

  // folderName: the deployment folder's name on the file system (UTF-8).
  explicit Deployment(bool withGeometryLibrary = true, const std::string& folderName = "Deploy")
      : CommandDeployment(test_common::BuiltHost(), LoaderFiles(withGeometryLibrary), folderName) {
    test_common::MakeFolders(programData);
  }
  void MenuBesideLoader() { Put(kDeploy + "/BrondelVexo.cuix", "BrondelVexo.cuix"); }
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
