/*
 * Prepares the in-process workflow for each test and checks afterwards that sessions released what
 * they took. Once per process, the plug-in module is copied into its own temporary folder and
 * loaded from there. That copy lives in a function-local static whose destructor removes the
 * folder at process exit. Each SetUp opens the drawing, starts the host on the drawing's model,
 * clears the usage reporter and switches, gives TMPDIR a fresh folder, answers message boxes and
 * captures output. TearDown restores TMPDIR and the box source, deletes the folders, then checks
 * that no reporter object, host reference or host object is left.
 */
#include "workflow_fixture.h"

#include <dirent.h>
#include <ftw.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "cadhost/drawing.h"
#include "platform/fault_switchboard.h"
#include "platform/win/library.h"
#include "usage/control.h"
#include "vexor/control.h"
#include "vexor/model.h"
#include "web/web_access.h"

namespace {

// Callback for nftw. remove deletes files and empty folders; because of FTW_DEPTH each folder is
// visited after its contents, so it is empty by then. A non-zero return stops the walk.
int RemoveEntry(const char* path, const struct stat*, int, struct FTW*) { return ::remove(path); }

// The folder the stub module is loaded from: made once per process (a module stays loaded under its first
// path), removed when the process ends.
struct PluginCopy {
  std::string folder;
  ~PluginCopy() {
    // FTW_PHYS removes symbolic links themselves instead of following them. 16 caps the number of
    // directories nftw keeps open at once.
    if (!folder.empty()) nftw(folder.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
  }
};

PluginCopy& Plugin() {
  // Made on the first call and destroyed at process exit, after all tests, which removes the
  // plug-in folder.
  static PluginCopy copy;
  return copy;
}

std::string MakeTempFolder(const char* stem) {
  // mkdtemp replaces the trailing XXXXXX with unique characters and creates the folder. On failure
  // the empty string returned here is caught by the callers' assertions.
  std::string pattern = ::testing::TempDir() + stem + "XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) return std::string();
  return pattern;
}

}  // namespace

void WorkflowTest::SetUpTestSuite() {
  // SetUpTestSuite runs again for every suite built on this fixture, such as SelectDuctTest and
  // SessionTest. The guard keeps one copy and one load.
  if (!Plugin().folder.empty()) return;
  Plugin().folder = MakeTempFolder("workflow_plugin_");
  ASSERT_FALSE(Plugin().folder.empty());
  const std::string copy = Plugin().folder + "/workflow_plugin_stub.arx";
  {
    std::ifstream from(WORKFLOW_PLUGIN_STUB, std::ios::binary);
    std::ofstream to(copy, std::ios::binary);
    to << from.rdbuf();
  }
  ASSERT_NE(win::LoadLibraryA(copy.c_str()), nullptr) << "the stub plug-in module loads";
}

void WorkflowTest::TearDownTestSuite() {}

std::string WorkflowTest::PluginFolder() { return Plugin().folder; }

void WorkflowTest::SetUp() {
  std::string error;
  ASSERT_TRUE(cadhost::OpenDrawing(std::string(BRONDEL_SOURCE_DIR) + "/samples/office_drawing.xml", error)) << error;
  // Switches are cleared before the host starts, because registration switches act at a start.
  faults::ClearAll();
  vexor::Start(vexor::ParseModel(cadhost::DrawingSection("VexorModel")));
  usage::Unregister();
  usage::ClearCalls();
  faults::ClearAll();

  tempFolder_ = MakeTempFolder("workflow_tmp_");
  ASSERT_FALSE(tempFolder_.empty());
  // An existing TMPDIR is saved so TearDown can put it back exactly, or unset it when there was
  // none.
  if (const char* tmpdir = getenv("TMPDIR")) {
    hadTmpdir_ = true;
    savedTmpdir_ = tmpdir;
  }
  setenv("TMPDIR", tempFolder_.c_str(), 1);

  // Records every box and answers from the front of boxAnswers, with IDOK once they are used up.
  // The previous source is kept for TearDown.
  previousSource_ = win::SetMessageBoxAnswerSource([this](const win::MessageBoxRequest& box) {
    boxes.push_back(box);
    if (boxAnswers.empty()) return win::IDOK;
    const int answer = boxAnswers.front();
    boxAnswers.erase(boxAnswers.begin());
    return answer;
  });
  output = std::make_unique<cadhost::PrintCapture>();
}

void WorkflowTest::TearDown() {
  output.reset();
  win::SetMessageBoxAnswerSource(previousSource_);
  if (hadTmpdir_) {
    setenv("TMPDIR", savedTmpdir_.c_str(), 1);
  } else {
    unsetenv("TMPDIR");
  }
  // Both folders are deleted so the next test starts without them. The default-folder test relies
  // on this for its mkdir to succeed.
  DeleteFolderTree(tempFolder_.c_str());
  DeleteFolderTree(DefaultWorkFolder().c_str());
  faults::ClearAll();
  // The reporter is unregistered and the host stopped before their counts are checked, so any
  // object still alive was left by a session.
  usage::Unregister();
  EXPECT_EQ(usage::LiveObjects(), 0) << "the session released the usage reporter";
  vexor::Stop();
  EXPECT_EQ(vexor::ClientReferences(), 0) << "the session released the host";
  EXPECT_EQ(cadhost::OpenObjectCount(), 0);
}

std::vector<std::string> WorkflowTest::FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  // A missing folder fails opendir and gives an empty list.
  if (DIR* dir = opendir(folder.c_str())) {
    while (const dirent* entry = readdir(dir)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    closedir(dir);
  }
  return names;
}

bool WorkflowTest::Exists(const std::string& path) {
  // True for any kind of entry stat can reach, and false also when stat fails for another reason.
  struct stat st {};
  return stat(path.c_str(), &st) == 0;
}
