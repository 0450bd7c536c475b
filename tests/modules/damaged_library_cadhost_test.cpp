// A cut-off copy of a library never takes cadhost down: every way it is loaded refuses it with the Win32
// error of a bad library (193), and the host goes on.
#include <gtest/gtest.h>

#include <string>

#include "loader_deployment.h"
#include "test_common/cadhost_session.h"

namespace {

using test_common::CadhostSession;
using test_common::TempFolder;
using modules_test::Deployment;
using modules_test::kDeploy;


using test_common::Has;

// The plug-in's first 4 KiB, and a copy cut to half its length.
struct CutCopies {
  // The folder holds the cut copies, and each cadhost run below is also started in it.
  TempFolder folder;
  // Read once, when the copies object is made; each Cut takes a prefix of these bytes, so the
  // deployed plug-in itself is never changed.
  std::string whole = test_common::ReadFile(kDeploy + "/Brondel_R23_x64.arx");
  // Writes the first length bytes under name and returns the new path; a later call with the same
  // name overwrites the earlier copy, which the start-up test's loop relies on.
  std::string Cut(const std::string& name, std::size_t length) const {
    const std::string path = folder.File(name);
    test_common::WriteFile(path, whole.substr(0, length));
    return path;
  }
};

TEST(DamagedLibrary, LoadAtStartIsRefusedAndCadhostEndsWithItsError) {
  CutCopies copies;
  // Two cuts, one a fixed 4096 bytes and one half the file, so a copy cut early and one cut late
  // are both checked; for a 1,000,000-byte plug-in the second cut is 500,000 bytes.
  for (const std::size_t length : {std::size_t{4096}, copies.whole.size() / 2}) {
    SCOPED_TRACE(length);
    const std::string path = copies.Cut("Brondel_R23_x64.arx", length);
    // The cut copy is loaded at start and the script only tries its command; with the load
    // refused, cadhost must end by itself with code 2, not by a signal.
    const auto run = CadhostSession({"bronsil"}).Load(path).Run(copies.folder);
    EXPECT_EQ(run.signal, 0) << run.output << run.errors;
    EXPECT_EQ(run.exitCode, 2) << run.output << run.errors;
    // At start-up the message ends in "cut short", which the script-load test below does not ask
    // for.
    EXPECT_TRUE(Has(run.output, "cannot load \"" + path + "\": not a valid library (error 193): cut short"))
        << run.output;
    EXPECT_FALSE(Has(run.output, "successfully loaded")) << run.output;
    // The host's own complaint goes to the error stream, apart from the load message on standard
    // output.
    EXPECT_TRUE(Has(run.errors, "cadhost: cannot load the application \"" + path + "\"")) << run.errors;
  }
}

TEST(DamagedLibrary, ArxLoadInAScriptIsRefusedAndTheSessionGoesOn) {
  CutCopies copies;
  const std::string first4k = copies.Cut("First4k.arx", 4096);
  const std::string half = copies.Cut("Half.arx", copies.whole.size() / 2);
  // One session runs both failed loads and then the listing, so a prompt after them shows that the
  // host still reads commands after two refusals.
  const auto run = CadhostSession({"arx", "load", first4k, "arx", "load", half, "arx", "?"}).Run(copies.folder);
  EXPECT_EQ(run.signal, 0) << run.output << run.errors;
  EXPECT_EQ(run.exitCode, 0) << run.output << run.errors;
  for (const std::string& path : {first4k, half})
    EXPECT_TRUE(Has(run.output, "cannot load \"" + path + "\": not a valid library (error 193)")) << run.output;
  EXPECT_FALSE(Has(run.output, "successfully loaded")) << run.output;
  EXPECT_TRUE(Has(run.output, "Command: arx\n")) << "the session went on: " << run.output;
}

TEST(DamagedLibrary, CutDatabaseLibraryBesideTheLoaderIsReportedWithItsError) {
  Deployment d;
  // The whole database library is read before the loop, and each pass overwrites the deployed copy
  // with a prefix of it, so the second pass never starts from a file the first pass already cut.
  const std::string qbase = test_common::ReadFile(kDeploy + "/Qbase640.dll");
  // The loader's message names the folder upper-cased, followed by a backslash and the file name,
  // so the expected text is built from this form.
  const std::string upper = d.UpperCaseFolder();
  for (const std::size_t length : {std::size_t{4096}, qbase.size() / 2}) {
    SCOPED_TRACE(length);
    test_common::WriteFile(d.deploy + "/Qbase640.dll", qbase.substr(0, length));
    // The loader is a whole library and loads, so the session ends with code 0 even though nothing
    // else is loaded.
    const auto run = d.LoaderSession({"bronsil", "arx", "?"}).Run(d.root);
    EXPECT_EQ(run.signal, 0) << run.output << run.errors;
    EXPECT_EQ(run.exitCode, 0) << run.output << run.errors;
    // rfind from position 0 checks that the output starts with this text: the library tried, its
    // refusal with 193, then the script's command unknown because the plug-in was never loaded.
    EXPECT_EQ(run.output.rfind("module: Qbase640.dll\n"
                               "Error: 193 - cannot load dll-module <" + upper + "\\QBASE640.DLL>\n"
                               "Errors in modules - Application not loaded\n"
                               "Command: bronsil\n"
                               "Unknown command \"BRONSIL\".\n",
                               0),
              0u)
        << run.output;
    // The loader itself stays in the application list after the failure.
    EXPECT_TRUE(Has(run.output, "?\nBrondel_Load_R22_x64.arx - unlocked, MDI-aware\nCommand: ")) << run.output;
  }
}

}  // namespace
