// The plug-in modules in real cadhost sessions: start-up, command and service, the release loader's menu.
#include <gtest/gtest.h>

#include <string>

#include "loader_deployment.h"
#include "test_common/cadhost_session.h"

namespace {

using test_common::CadhostSession;
using test_common::TempFolder;
using modules_test::Deployment;
using modules_test::kDeploy;

// The plug-in's start-up line, with a newline before it so it never shares a line with a prompt;
// the loader tests expect it twice.
const std::string kStartupLine = "\nBrondel Vexor plugin successfully loaded.\n";
// What "ARX Menus" lists under the shipped menu's path: its group, the pull-down entry and the toolbar button,
// each running the silencer command.
const std::string kMenuEntries =
    "  group BRONDELVEXO\n"
    "  menu Brondel: &Silencer from configurator... -> ^C^C_BronSIL\n"
    "  toolbar Brondel: Silencer -> ^C^C_BronSIL\n";

using test_common::Has;

TEST(MainModule, RegistersOnLoadAndRemovesOnUnload) {
  TempFolder folder;
  // The session loads the plug-in at start, then lists applications and services, runs the
  // command, unloads, runs the command again and lists the services once more; the checks below
  // follow that order.
  const auto run = CadhostSession({"arx", "?", "arx", "services", "BRONSIL", "arx", "unload", "Brondel_R23_x64.arx",
                                   "bronsil", "arx", "services"})
      .Load(kDeploy + "/Brondel_R23_x64.arx")
      .Run(folder);
  EXPECT_EQ(run.exitCode, 0);
  // The start-up line stands on a line of its own, before the first prompt.
  EXPECT_EQ(run.output.rfind(kStartupLine + "Command: ", 0), 0u) << run.output;
  EXPECT_TRUE(Has(run.output, "\nBrondel_R23_x64.arx - unlocked, MDI-aware\n")) << run.output;
  // The services listing shows one group, and the command runs but only reports that it cannot
  // start, because no other part of the product is loaded in this session.
  EXPECT_TRUE(Has(run.output, "services\nBRON\nCommand: BRONSIL\n\nBrondel Vexor plugin: Can not start application, Vexor is not loaded.\n"
                              "Command: arx")) << run.output;
  // After the unload the command is no longer registered, so cadhost calls it unknown.
  EXPECT_TRUE(Has(run.output, "Brondel_R23_x64.arx successfully unloaded.\nCommand: bronsil\n"
                              "Unknown command \"BRONSIL\".\n"))
      << run.output;
  // The last services listing is empty, which shows that unloading removed the group that loading
  // registered.
  EXPECT_TRUE(Has(run.output, "services\nCommand: \n")) << run.output;
}


// The loader's output when every file is present: the modules in the order it loads them, then the
// start-up line twice.
const char* kLoaderLines =
    "module: Qbase640.dll\n"
    "module: Vivev640.dll\n"
    "module: Brondel_R22_x64.arx\n"
    "\nBrondel Vexor plugin successfully loaded.\n"  // the plug-in's own start-up line
    "\nBrondel Vexor plugin successfully loaded.\n";

TEST(Loader, LoadsLibrariesPluginAndTheMenuFromProgramDataFirst) {
  Deployment d;
  // Both menu copies are placed, so the listing can show which of them the loader took.
  d.MenuInProgramData();
  d.MenuBesideLoader();
  const auto run = d.LoaderSession({"arx", "menus", "bronsil", "arx", "?"})
      .Run(d.root);
  EXPECT_EQ(run.exitCode, 0);
  // The output must begin with the module lines, so nothing is printed before the loads.
  EXPECT_EQ(run.output.rfind(std::string(kLoaderLines) + "Command: ", 0), 0u) << run.output;
  // One copy, from the application-data folder; the folder beside the loader is not tried.
  EXPECT_TRUE(Has(run.output, "menus\n" + d.programData + "\\Brondel\\Brondel Vexor plugin for AutoCAD" +
                                  "\\BrondelVexo.cuix\n" + kMenuEntries + "Command: "))
      << run.output;
  // No unknown command: the command was registered by the plug-in the loader brought up.
  EXPECT_FALSE(Has(run.output, "Unknown command")) << run.output;
  // The loader and the plug-in both stay listed, the loader first.
  EXPECT_TRUE(Has(run.output, "Brondel_Load_R22_x64.arx - unlocked, MDI-aware\n"
                              "Brondel_R22_x64.arx - unlocked, MDI-aware\n"))
      << run.output;
}

TEST(Loader, MenuOnlyBesideTheLoaderOrNowhere) {
  // With no menu in the application-data folder, the one beside the loader is taken; with neither,
  // there is no menu and no message about it.
  for (bool beside : {true, false}) {
    SCOPED_TRACE(beside ? "beside the loader" : "nowhere");
    Deployment d;
    if (beside) d.MenuBesideLoader();
    const auto run = d.LoaderSession({"arx", "menus"}).Run(d.root);
    // rfind from 0 with only the loader lines checks that no message about a missing menu is
    // printed before or among them.
    EXPECT_EQ(run.output.rfind(std::string(kLoaderLines), 0), 0u) << "no menu message: " << run.output;
    // In the nowhere case the listing is empty, so the menus command must be followed straight by
    // the next prompt.
    const std::string listing = beside ? d.deploy + "\\BrondelVexo.cuix\n" + kMenuEntries : std::string();
    EXPECT_TRUE(Has(run.output, "menus\n" + listing + "Command: ")) << run.output;
  }
}

TEST(Loader, ProgramDataNotSetFallsBackBesideTheLoader) {
  Deployment d;
  d.MenuBesideLoader();
  // An empty PROGRAMDATA is set through the session directly rather than through LoaderSession,
  // and it counts as not set, so the menu beside the loader is taken.
  const auto run = CadhostSession({"arx", "menus"}).Load(d.Loader()).Environment("PROGRAMDATA", "").Run(d.root);
  EXPECT_TRUE(Has(run.output, "menus\n" + d.deploy + "\\BrondelVexo.cuix\n" + kMenuEntries + "Command: "))
      << run.output;
}

TEST(Loader, LoadedTwiceKeepsOneMenuAndUnloadingItKeepsTheCommand) {
  Deployment d;
  d.MenuInProgramData();
  // The loader is unloaded, the command is tried, then the same loader is loaded again in this
  // session and the menus are listed.
  const auto run = d.LoaderSession({"arx", "unload", "Brondel_Load_R22_x64.arx", "bronsil", "arx", "load",
                                    d.Loader(), "arx", "menus", "arx", "?"})
                       .Run(d.root);
  EXPECT_EQ(run.exitCode, 0);
  // After the loader's unload the command still runs, which shows the plug-in stayed loaded.
  EXPECT_TRUE(Has(run.output, "Brondel_Load_R22_x64.arx successfully unloaded.\nCommand: bronsil\n"
                              "\nBrondel Vexor plugin: Can not start application, Vexor is not loaded.\nCommand: arx"))
      << run.output;
  EXPECT_FALSE(Has(run.output, "Unknown command")) << run.output;
  // The second start: the libraries again, the plug-in counts as loaded and says nothing more.
  EXPECT_TRUE(Has(run.output, d.Loader() + "\nmodule: Qbase640.dll\nmodule: Vivev640.dll\n"
                                           "module: Brondel_R22_x64.arx\n" + kStartupLine + "Command: "))
      << run.output;
  // Only one menu path is listed, although the loader went through its start-up twice.
  EXPECT_TRUE(Has(run.output, "menus\n" + d.programData + "\\Brondel\\Brondel Vexor plugin for AutoCAD" +
                                  "\\BrondelVexo.cuix\n" + kMenuEntries + "Command: "))
      << "exactly one copy: " << run.output;
}

TEST(Loader, LoadsEverythingFromAFolderWithAnAccentOrABlankInItsName) {
  // Names with UTF-8 accents and blanks, each tried with the menu in both places.
  for (const std::string name : {"B\xC3\xBCro", "Mein B\xC3\xBCro", "Dep loy"}) {  // "Büro", "Mein Büro"
    for (bool inProgramData : {false, true}) {
      SCOPED_TRACE(name + (inProgramData ? ", menu in the application-data folder" : ", menu beside the loader"));
      Deployment d(/*withGeometryLibrary=*/true, name);
      // The application-data path is replaced before any menu is put there, so that folder's name
      // also carries non-ASCII text; MenuInProgramData creates the folders it needs.
      d.programData = d.root.path() + "/Gemeinsame Dat\xC3\xA9n " + name;  // "Gemeinsame Datén ..."
      if (inProgramData) d.MenuInProgramData();
      else d.MenuBesideLoader();
      const auto run = d.LoaderSession({"arx", "menus", "bronsil", "arx", "?"})
                           .Run(d.root);
      EXPECT_EQ(run.exitCode, 0);
      EXPECT_EQ(run.output.rfind(std::string(kLoaderLines) + "Command: ", 0), 0u) << run.output;
      // Where the listed menu must come from: the menu subfolder of the application-data folder,
      // or the deployment folder itself.
      const std::string menu = inProgramData ? d.programData + "\\Brondel\\Brondel Vexor plugin for AutoCAD" : d.deploy;
      EXPECT_TRUE(Has(run.output, "menus\n" + menu + "\\BrondelVexo.cuix\n" + kMenuEntries + "Command: "))
          << run.output;
      EXPECT_FALSE(Has(run.output, "Unknown command")) << run.output;
      EXPECT_TRUE(Has(run.output, "Brondel_Load_R22_x64.arx - unlocked, MDI-aware\n"
                                  "Brondel_R22_x64.arx - unlocked, MDI-aware\n"))
          << run.output;
    }
  }
}

// The ANSI code page cannot spell the folder's name: the loader is told so and loads nothing from elsewhere.
TEST(Loader, FolderNameTheCodePageCannotHoldLoadsNothing) {
  // The loader can neither get its own name nor find its handle, so the folder it builds is empty
  // and the first library is looked for at the root, as the path "<\QBASE640.DLL>" in the expected
  // output shows.
  Deployment d(/*withGeometryLibrary=*/true, "\xD0\x91\xD1\x8E\xD1\x80\xD0\xBE");  // Cyrillic "Бюро"
  const auto run = d.LoaderSession({"bronsil"}).Run(d.root);
  EXPECT_EQ(run.output.rfind("Error: Cannot get modulename: Brondel_Load_R22_x64.arx\n"
                             "Error: Cannot find module handle: Brondel_Load_R22_x64.arx\n"
                             "module: Qbase640.dll\n"
                             "Error: 126 - cannot load dll-module <\\QBASE640.DLL>\n"
                             "Errors in modules - Application not loaded\n"
                             "Command: bronsil\n"
                             "Unknown command \"BRONSIL\".\n",
                             0),
            0u)
      << run.output;
}

TEST(Loader, MissingGeometryLibraryStopsTheStartUp) {
  // Without the geometry library the database library loads, the second library fails with code
  // 126, and the plug-in is never loaded, so its command is unknown.
  Deployment d(/*withGeometryLibrary=*/false);
  const auto run = d.LoaderSession({"bronsil", "arx", "?"})
      .Run(d.root);
  const std::string upper = d.UpperCaseFolder();
  EXPECT_EQ(run.output.rfind("module: Qbase640.dll\n"
                             "module: Vivev640.dll\n"
                             "Error: 126 - cannot load dll-module <" + upper + "\\VIVEV640.DLL>\n"
                             "Errors in modules - Application not loaded\n"
                             "Command: bronsil\n"
                             "Unknown command \"BRONSIL\".\n",
                             0),
            0u)
      << run.output;
  // The loader itself stays listed although it brought nothing up.
  EXPECT_TRUE(Has(run.output, "?\nBrondel_Load_R22_x64.arx - unlocked, MDI-aware\nCommand: ")) << run.output;
}

TEST(Loader, UnderAnotherFileNameSaysItCannotFindItselfAndLoadsNothing) {
  Deployment d;
  // The copy is loaded under another name, while the loader looks itself up by its usual name,
  // which is not loaded in this session.
  test_common::CopyFile(d.Loader(), d.deploy + "/Renamed_Loader.arx");
  const auto run = CadhostSession({"bronsil"})
      .Load(d.deploy + "/Renamed_Loader.arx")
      .Environment("PROGRAMDATA", d.programData)
      .Run(d.root);
  // No folder: the rows are looked for at the root of the file system, and the first one fails.
  EXPECT_EQ(run.output.rfind("Error: Cannot find module handle: Brondel_Load_R22_x64.arx\n"
                             "module: Qbase640.dll\n"
                             "Error: 126 - cannot load dll-module <\\QBASE640.DLL>\n"
                             "Errors in modules - Application not loaded\n"
                             "Command: bronsil\n"
                             "Unknown command \"BRONSIL\".\n",
                             0),
            0u)
      << run.output;
}

}  // namespace
