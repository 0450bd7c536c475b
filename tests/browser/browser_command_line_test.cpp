/*
 * Tests how the browser reads its page address and window title from a command line. Each table
 * case runs SkipProgramName and then ParseBrowserArguments on a whole line, and together the cases
 * fix the rules. Text up to the first '/' is skipped, and the word starting there ends only at a
 * blank or tab. The first quoted argument after that word is the URL and the second is the title;
 * an unclosed quote runs to the end, and unquoted text between the arguments is ignored. Separate
 * tests cover raw bytes, JoinProgramArguments and SkipProgramName.
 */
#include "browser/browser_command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace browser {
namespace {

struct LineCase {
  const char* name;
  std::string line;  // the whole command line, program name included
  std::string url;
  std::string title;
};

// Parameterized so that each row of kLines runs as its own test, named by its name field.
class CommandLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(CommandLineTest, ReadsUrlAndTitle) {
  const LineCase& c = GetParam();
  const BrowserArguments args = ParseBrowserArguments(SkipProgramName(c.line));
  EXPECT_EQ(args.url, c.url);
  EXPECT_EQ(args.title, c.title);
}

// In CommandWordEndsOnlyAtBlank the quote after /x belongs to the command word, so "a" is skipped
// and "b" becomes the URL. In QuotedProgramNameWithSlashAndBlanks the slash inside the program
// name does not count, because the name is removed first.
const LineCase kLines[] = {
    {"AsThePluginBuildsIt", R"(run /BronSIL "http://127.0.0.1:8080/c?vxsid=ab&width=400" "Brondel Vexor plugin 2019.6.1")",
     "http://127.0.0.1:8080/c?vxsid=ab&width=400", "Brondel Vexor plugin 2019.6.1"},
    {"Empty", "", "", ""},
    {"NoSlashTakesNothing", R"(run "u" "t")", "", ""},
    {"UrlOnly", R"(run /BronSIL "u")", "u", ""},
    {"EmptyTitle", R"(run /BronSIL "u" "")", "u", ""},
    {"CommandWordEndsOnlyAtBlank", R"(run /x"a" "b")", "b", ""},
    {"CommandWordEndsAtTab", "run /BronSIL\t\"u\"\t\"t\"", "u", "t"},
    {"CommandWordRunsToEnd", "run /BronSIL", "", ""},
    {"NoQuoteAfterCommandWord", "run /BronSIL u t", "", ""},
    {"UnclosedUrl", R"(run /BronSIL "http://x/a b)", "http://x/a b", ""},
    {"UnclosedTitle", R"(run /BronSIL "u" "Title with blanks)", "u", "Title with blanks"},
    {"TextBetweenArgumentsIgnored", R"(run /BronSIL skip "u" skip too "t" and after)", "u", "t"},
    {"QuotesBackToBack", R"(run /w "u""t")", "u", "t"},
    {"ThirdQuotedArgumentIgnored", R"(run /w "u" "t" "more")", "u", "t"},
    {"SlashInsideCommandWord", R"(run /a/b "u")", "u", ""},
    {"SlashInsideUrl", R"(run /BronSIL "http://h/p" "a/b")", "http://h/p", "a/b"},
    {"QuotedProgramNameWithSlashAndBlanks", R"("/opt/Brondel Vexor/run" /BronSIL "u" "t")", "u", "t"},
    {"ProgramNameWithSlash", R"(/opt/run /BronSIL "u" "t")", "u", "t"},
    {"TextBeforeFirstSlashSkipped", R"(run some words /BronSIL "u")", "u", ""},
};

INSTANTIATE_TEST_SUITE_P(Lines, CommandLineTest, ::testing::ValuesIn(kLines),
                         [](const ::testing::TestParamInfo<LineCase>& info) { return info.param.name; });

TEST(CommandLineTest, KeepsBytesAsTheyAre) {
  // Bytes pass through unchanged, whether or not they form UTF-8; no decoding happens here.
  const BrowserArguments args = ParseBrowserArguments(SkipProgramName("run /B \"\xE9\" \"\xC3\xA9\""));
  EXPECT_EQ(args.url, "\xE9");
  EXPECT_EQ(args.title, "\xC3\xA9");
}

TEST(CommandLineTest, JoinsArgumentsWithBlanks) {
  struct JoinCase {
    std::vector<const char*> argv;
    std::string line;
  };
  const JoinCase cases[] = {
      {{"ProductBrowser_x64.exe"}, ""},
      {{"ProductBrowser_x64.exe", R"(run /BronSIL "u" "t")"}, R"(run /BronSIL "u" "t")"},
      {{"ProductBrowser_x64.exe", "run", "/BronSIL", R"("u")", R"("a title")"}, R"(run /BronSIL "u" "a title")"},
  };
  for (const JoinCase& c : cases) {
    // argv[0], the program, is dropped and the rest is joined with single blanks, with quotes kept
    // as given.
    EXPECT_EQ(JoinProgramArguments(static_cast<int>(c.argv.size()), c.argv.data()), c.line);
  }
}

TEST(CommandLineTest, SkipsProgramNameAndTheBlanksAfterIt) {
  // Blanks and tabs after the name are skipped. A quoted name ends at its closing quote even with
  // no blank after it, while an unclosed quote or a name standing alone leaves nothing.
  EXPECT_EQ(SkipProgramName("run  \t /B"), "/B");
  EXPECT_EQ(SkipProgramName("\"a b\"/B"), "/B");
  EXPECT_EQ(SkipProgramName("\"unclosed /B"), "");
  EXPECT_EQ(SkipProgramName("run"), "");
}

}  // namespace
}  // namespace browser
