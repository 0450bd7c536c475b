// A drawing file too deep for the parser's stack or too large: cadhost refuses it with a clear message and
// goes on (or ends, when it was given at start), and the file is never overwritten.
#include <gtest/gtest.h>

#include <string>

#include "test_common/cadhost_session.h"
#include "test_host.h"

namespace {

using cadhost_test::HostPath;
using cadhost_test::Session;
using test_common::TempFolder;

// The good drawing that the second test copies into its folder, so that a drawing is already open
// when the bad one is refused.
const std::string kFixture = std::string(BRONDEL_FIXTURES_DIR) + "/drawing/two_entities.xml";

using test_common::Has;

// Each case pairs a file's text with the exact reason cadhost must print after the path. Both
// tests below run over every case.
const struct {
  const char* name;
  std::string text;
  const char* problem;
} kBadDrawings[] = {
    {"40,000 levels",
     [] {
       // A model space block comes first, then 40,000 opening elements that are never closed. The
       // run is expected to stop on the depth limit named in the message, not on the missing end
       // tags.
       std::string text = "<Drawing><Block handle=\"2\" name=\"*Model_Space\"/><Section name=\"Extra\">";
       for (int i = 0; i < 40000; ++i) text += "<a>";
       return text;
     }(),
     "the document is nested deeper than 256 elements"},
    {"over 32 MiB", "<Drawing>" + std::string(33u << 20, ' ') + "</Drawing>", "the document is larger than 32 MiB"},
};

TEST(DrawingLimits, ABadDrawingGivenAtStartEndsCadhostAndIsNotOverwritten) {
  for (const auto& c : kBadDrawings) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    const std::string path = folder.File("bad.xml");
    test_common::WriteFile(path, c.text);
    // The bad file is both the drawing given at start and the place qsave writes to. Exit code 2
    // together with unchanged bytes shows that the session ended before any save.
    const auto run = Session({"qsave"}).Drawing(path).SaveDrawing(path).Run(folder);
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.exitCode, 2) << run.output << run.errors;
    EXPECT_TRUE(Has(run.errors, "cadhost: cannot open the drawing: " + HostPath(path) + ": " + c.problem))
        << run.errors;
    EXPECT_TRUE(test_common::ReadFile(path) == c.text) << "the file was changed";
  }
}

TEST(DrawingLimits, OpeningABadDrawingKeepsTheOpenOneAndSavesNothingOverIt) {
  for (const auto& c : kBadDrawings) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    const std::string good = folder.File("good.xml");
    test_common::CopyFile(kFixture, good);
    const std::string bad = folder.File("bad.xml");
    test_common::WriteFile(bad, c.text);
    // The good drawing is open at start. After the refused open, qsave must still write to
    // good.xml, which shows the open drawing was kept; the exit code stays 0.
    const auto run = Session({"open", HostPath(bad), "qsave"}).Drawing(good).Run(folder);
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.exitCode, 0) << run.output << run.errors;
    EXPECT_TRUE(Has(run.output, "The drawing was not opened: " + HostPath(bad) + ": " + c.problem)) << run.output;
    EXPECT_TRUE(Has(run.output, "Drawing saved to " + HostPath(good) + ".\n"))
        << "the open drawing stayed: " << run.output;
    EXPECT_TRUE(test_common::ReadFile(bad) == c.text) << "the bad file was changed";
  }
}

}  // namespace
