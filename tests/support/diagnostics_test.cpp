/*
 * Exercises the report functions, where each severity's flag word decides where a report goes
 * (log, console or message box), how its line is built and what word the call returns. It also
 * covers command-line printing, last-error text and the masking rules for stored words.
 * ReportRouting runs on LogFixture, which opens a log in a fresh folder, resets the global flags
 * and callbacks, and records each message box instead of showing it. As a result, log lines and
 * boxes_ can be compared exactly.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>

#include "cadhost/control.h"
#include "log_fixture.h"
#include "platform/win/error.h"
#include "support/diagnostics.h"

namespace {

using support_test::LogFixture;

constexpr std::uint32_t kSessionError = 0x1081, kSessionFatal = 0x1081, kSessionWarning = 0x3080,
                        kSessionInfo = 0x0080;

class ReportRouting : public LogFixture {};

TEST_F(ReportRouting, SessionWordsRouteErrorsToTheLogOnly) {
  support::SetReportFlags(kSessionFatal, kSessionError, kSessionWarning, kSessionInfo);
  testing::internal::CaptureStdout();
  // With these words each call returns its own word, and nothing reaches stdout or a box. The log
  // lines differ by severity: the error line leaves out the function, the warning keeps it, and
  // the info line is only the quoted message.
  EXPECT_EQ(kSessionError, support::ReportError("Can not allocate memory.", "memory_services.cpp", 62, "gwGmallocH"));
  EXPECT_EQ(kSessionWarning, support::ReportWarning("Low.", "w.cpp", 7, "Check"));
  EXPECT_EQ(kSessionInfo, support::ReportInfo("Note.", "i.cpp", 8, "Tell"));
  EXPECT_EQ("", testing::internal::GetCapturedStdout());
  EXPECT_TRUE(boxes_.empty());
  EXPECT_EQ((std::vector<std::string>{
                "Error  -  \"Can not allocate memory.\"  -  memory_services.cpp#62",
                "Warning  -  Check(...)  -  \"Low.\"  -  w.cpp#7",
                "\"Note.\"",
            }),
            Reports());
}

TEST_F(ReportRouting, DefaultWordsAddTheFunctionAndAskForABreak) {
  // With the defaults restored by the fixture, the error word includes REPORT_BREAK.
  const std::uint32_t word = support::ReportError("Can not allocate memory.", "memory_services.cpp", 62, "gwGmallocH");
  EXPECT_EQ(support::DEFAULT_ERROR_FLAGS, word);
  EXPECT_NE(0u, word & support::REPORT_BREAK);
  support::ReportInfo("Note.", "i.cpp", 8, "Tell");
  // Default lines put the function as "name(...)" between the severity and the message; the info
  // line carries no severity prefix.
  EXPECT_EQ((std::vector<std::string>{
                "Error  -  gwGmallocH(...)  -  \"Can not allocate memory.\"  -  memory_services.cpp#62",
                "Tell(...)  -  \"Note.\"  -  i.cpp#8",
            }),
            Reports());
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(ReportRouting, FatalShowsABoxWithTheDetails) {
  EXPECT_EQ(support::DEFAULT_FATAL_FLAGS, support::ReportFatal("Disk gone.", "f.cpp", 9, "Save"));
  ASSERT_EQ(1u, boxes_.size());
  // A fatal report shows one box with no owner window and a "Fatal Error" caption, with
  // tab-aligned detail lines, and also writes a log line.
  EXPECT_EQ(nullptr, boxes_[0].owner);
  EXPECT_EQ("Fatal Error", boxes_[0].caption);
  EXPECT_EQ("Details\t:  Disk gone.\nFunction\t:  Save(...)\nFile\t:  f.cpp\nLine\t:  9", boxes_[0].text);
  EXPECT_EQ(win::MB_OK, boxes_[0].type);
  EXPECT_EQ(std::vector<std::string>{"Fatal Error  -  Save(...)  -  \"Disk gone.\"  -  f.cpp#9"}, Reports());

  // Without a message the quoted part, its separator and the box's details line are left out.
  support::ReportFatal("", "f.cpp", 10, "Save");
  ASSERT_EQ(2u, boxes_.size());
  EXPECT_EQ("\nFunction\t:  Save(...)\nFile\t:  f.cpp\nLine\t:  10", boxes_[1].text);
  EXPECT_EQ("Fatal Error  -  Save(...)  -  f.cpp#10", Reports().back());
}

TEST_F(ReportRouting, ConsoleQuietAndPlainText) {
  // Error goes only to the console, with file and line. Info asks for log and console but also has
  // REPORT_QUIET, and it reaches neither.
  support::SetReportFlags(0, support::REPORT_TO_CONSOLE | support::REPORT_FILE_LINE, 0,
                          support::REPORT_QUIET | support::REPORT_TO_LOG | support::REPORT_TO_CONSOLE);
  testing::internal::CaptureStdout();
  support::ReportError("100% %s %d", nullptr, 3, nullptr);  // printed as it is; absent texts count as empty
  support::ReportInfo("quiet", "q.cpp", 1, "Q");
  // With both texts empty, the function part disappears and the location shrinks to "#3".
  EXPECT_EQ("Error  -  \"100% %s %d\"  -  #3\n", testing::internal::GetCapturedStdout());
  // Neither report reached the log, because the error word has no REPORT_TO_LOG.
  EXPECT_TRUE(Reports().empty());
}

TEST_F(ReportRouting, CallbacksRunAfterTheirReportAndMayChangeTheWord) {
  struct Seen {
    int fatal = 0, error = 0, warning = 0;
  } seen;
  // The three callbacks share one data pointer and are given in fatal, error, warning order; info
  // has no slot.
  support::SetReportCallbacks(
      &seen, [](void* data) { ++static_cast<Seen*>(data)->fatal; },
      [](void* data) {
        ++static_cast<Seen*>(data)->error;
        // A 0 for the other words leaves them as they were, so only the error word changes, inside
        // its own callback.
        support::SetReportFlags(0, 0x1081, 0, 0);
      },
      [](void* data) { ++static_cast<Seen*>(data)->warning; });
  EXPECT_EQ(0x1081u, support::ReportError("e", "e.cpp", 1, "E"));  // the word after the callback
  support::ReportWarning("w", "w.cpp", 1, "W");
  support::ReportInfo("i", "i.cpp", 1, "I");
  EXPECT_EQ(1, seen.error);
  EXPECT_EQ(1, seen.warning);
  // No fatal report was made, and ReportInfo triggered nothing.
  EXPECT_EQ(0, seen.fatal);
}

TEST(ReportFlags, OnlyWordsWithAMaskBitAreStoredAndThenMasked) {
  support::ResetReportFlags();
  // Words with no bit inside the mask are ignored, so 0x0800 and 0x0000 leave fatal and warning at
  // their defaults. 0xFFFF is stored masked, which gives 0x37C7; 0x0105 & 0x37C7 is 0x0105 itself.
  support::SetReportFlags(0x0800, 0xFFFF, 0x0000, 0x0105);
  const support::ReportSettings* settings = support::CurrentReportSettings();
  EXPECT_EQ(support::DEFAULT_FATAL_FLAGS, settings->fatalFlags);
  EXPECT_EQ(0x37C7u, settings->errorFlags);
  EXPECT_EQ(support::DEFAULT_WARNING_FLAGS, settings->warningFlags);
  EXPECT_EQ(0x0105u, settings->infoFlags);  // the bits without effect are kept
  support::ResetReportFlags();
  // The pointer from CurrentReportSettings stays live: after the reset it shows the default words,
  // written here as numbers.
  EXPECT_EQ(0x3386u, settings->fatalFlags);
  EXPECT_EQ(0x3182u, settings->errorFlags);
  EXPECT_EQ(0x3182u, settings->warningFlags);
  EXPECT_EQ(0x3181u, settings->infoFlags);
}

TEST(CommandLine, PrintsAnsiTextAsItIs) {
  cadhost::PrintCapture capture;
  // 46 is the byte count of the formatted text before conversion: 39 bytes before "Gr", then "Gr",
  // two high bytes, "e." and the newline. In the captured text, each of the two high bytes has
  // become a two-byte sequence.
  EXPECT_EQ(46, support::PrintToCommandLine("\n%s: Can not execute %s.\n", "Brondel Vexor plugin", "Gr\xF6\xDF" "e"));
  EXPECT_EQ("\nBrondel Vexor plugin: Can not execute Gr\xC3\xB6\xC3\x9F" "e.\n", capture.text());
  capture.clear();
  support::PrintToCommandLine("%s", "50% %ls %n");  // the formatted text is not used as a format again
  EXPECT_EQ("50% %ls %n", capture.text());
  capture.clear();
  const std::string longText(10000, 'x');  // longer texts than 8192 bytes are kept whole
  support::PrintToCommandLine("%s", longText.c_str());
  EXPECT_EQ(longText, capture.text());
  // FormatString also returns the whole text past that length.
  EXPECT_EQ(longText + "!", support::FormatString("%s!", longText.c_str()));
}

TEST(LastErrorText, SystemTextThenTheCode) {
#ifdef _WIN32
  // The system's texts are in its language (and Wine's are its own): some text, its line break removed.
  const std::string notFound = support::LastErrorText(win::ERROR_FILE_NOT_FOUND);
  // With no argument, the text is for the code most recently set by SetLastError.
  win::SetLastError(win::ERROR_ACCESS_DENIED);
  const std::string denied = support::LastErrorText();
  for (const auto& [text, code] :
       {std::pair{notFound, "WinAPI last error = 2 "}, std::pair{denied, "WinAPI last error = 5 "}}) {
    SCOPED_TRACE(text);
    const std::size_t at = text.find(code);
    // The code part, trailing space included, ends the string, and some system text comes before
    // it.
    EXPECT_TRUE(at != std::string::npos && at > 0 && at + std::strlen(code) == text.size());
    EXPECT_EQ(std::string::npos, text.find_first_of("\r\n"));
  }
#else
  EXPECT_EQ("No such file or directoryWinAPI last error = 2 ", support::LastErrorText(win::ERROR_FILE_NOT_FOUND));
  win::SetLastError(win::ERROR_ACCESS_DENIED);
  EXPECT_EQ("Permission deniedWinAPI last error = 5 ", support::LastErrorText());
#endif
  // There is no text for 12345, so only the code part remains.
  EXPECT_EQ("WinAPI last error = 12345 ", support::LastErrorText(12345));
}

}  // namespace
