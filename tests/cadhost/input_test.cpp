// Prompts of the command line answered from input lines.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "cadhost/control.h"
#include "cadhost/input_source.h"
#include "platform/acad.h"

namespace {

using namespace acad;

// Answers the coming prompts with lines, echoing them like a script.
void Answer(std::vector<std::string> lines, bool echo = true) {
  // The deque is shared, so the copy held by the reader keeps the lines alive after Answer
  // returns, and each call to the reader takes the next line.
  auto queue = std::make_shared<std::deque<std::string>>(lines.begin(), lines.end());
  cadhost::SetInputReader(
      [queue](std::string& line) {
        // Returning false reports the end of input. EscapeAndEndOfInputCancel expects that to
        // cancel the prompt and every later one.
        if (queue->empty()) return false;
        line = queue->front();
        queue->pop_front();
        return true;
      },
      echo);
}

struct Outcome {
  int status;
  std::string value;  // the value as text, or the keyword for RTKWORD
};

// Each wchar_t is cut to a char, which is only fit for the ASCII keywords and values these tests
// use.
std::string Narrow(const wchar_t* text) { return std::string(text, text + std::wcslen(text)); }

// The value starts at -99, so "real, Enter" can see that RTNONE left it untouched: it expects
// std::to_string(-99.0). On RTKWORD the keyword text is fetched with acedGetInput instead.
Outcome Real(int flags, const wchar_t* keywords) {
  acedInitGet(flags, keywords);
  double value = -99;
  const int status = acedGetReal(L"R: ", &value);
  wchar_t keyword[64] = L"";
  if (status == RTKWORD) acedGetInput(keyword, 64);
  return {status, status == RTKWORD ? Narrow(keyword) : std::to_string(value)};
}

Outcome Int(int flags, const wchar_t* keywords) {
  acedInitGet(flags, keywords);
  int value = -99;
  const int status = acedGetInt(L"I: ", &value);
  return {status, std::to_string(value)};
}

// Each coordinate starts at -9. "point, two numbers" expects 1,2,0, so a missing third number must
// be written as 0, not left alone.
Outcome Point(int flags, const wchar_t* keywords) {
  acedInitGet(flags, keywords);
  double p[3] = {-9, -9, -9};
  const int status = acedGetPoint(nullptr, L"P: ", p);
  return {status, std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2])};
}

Outcome Kword(int flags, const wchar_t* keywords) {
  acedInitGet(flags, keywords);
  wchar_t text[64] = L"";
  const int status = acedGetKword(L"K: ", text, 64);
  return {status, Narrow(text)};
}

// The lines are fed in order. A case passes when the status and value after its last line match,
// and the complaint, if any, was printed along the way.
struct PromptCase {
  const char* what;
  std::function<Outcome(int, const wchar_t*)> ask;
  int flags;
  const wchar_t* keywords;
  std::vector<std::string> lines;
  int status;
  std::string value;
  std::string complaint;  // a text printed before the final answer (asked again), or empty: asked once
};

TEST(Prompts, AnswersComplaintsAndKeywords) {
  // Expected values go through std::to_string just as Outcome does, so 3.0 is compared as
  // "3.000000" on both sides.
  const std::string one = std::to_string(1.0), two = std::to_string(2.0), three = std::to_string(3.0),
                    zero = std::to_string(0.0), four = std::to_string(4.0), five = std::to_string(5.0);
  const std::vector<PromptCase> cases = {
      {"real", Real, 0, nullptr, {"2.5"}, RTNORM, std::to_string(2.5), ""},
      {"real, blanks around", Real, 0, nullptr, {"  3 "}, RTNORM, three, ""},
      {"real, Enter", Real, 0, nullptr, {""}, RTNONE, std::to_string(-99.0), ""},
      {"real, Enter refused", Real, RSG_NONULL, nullptr, {"", "3"}, RTNORM, three, "\nR: "},
      {"real, text", Real, 0, nullptr, {"abc", "4"}, RTNORM, four, "Requires numeric value."},
      {"real, trailing junk", Real, 0, nullptr, {"4x", "4"}, RTNORM, four, "Requires numeric value."},
      {"real, zero refused", Real, RSG_NOZERO, nullptr, {"0", "1"}, RTNORM, one, "Value must be nonzero."},
      {"real, negative refused", Real, RSG_NONEG, nullptr, {"-1", "1"}, RTNORM, one, "Value must be positive."},
      {"real, keyword abbreviated", Real, 0, L"Exit Undo", {"e"}, RTKWORD, "Exit", ""},
      {"real, other input", Real, RSG_OTHER, nullptr, {"hello"}, RTKWORD, "hello", ""},
      {"int", Int, 0, nullptr, {"12"}, RTNORM, "12", ""},
      {"int, fraction", Int, 0, nullptr, {"1.5", "2"}, RTNORM, "2", "Requires an integer value."},
      {"int, out of range", Int, 0, nullptr, {"99999999999", "2"}, RTNORM, "2", "Requires an integer value."},
      {"point, three numbers", Point, 0, nullptr, {"1,2,3"}, RTNORM, one + "," + two + "," + three, ""},
      {"point, two numbers", Point, 0, nullptr, {"1 2"}, RTNORM, one + "," + two + "," + zero, ""},
      {"point, empty part", Point, 0, nullptr, {"1,,2", "4,5,1"}, RTNORM, four + "," + five + "," + one,
       "Invalid point."},
      {"point, one number", Point, 0, nullptr, {"7", "4,5,1"}, RTNORM, four + "," + five + "," + one,
       "Invalid point."},
      {"kword, abbreviation", Kword, 0, L"Load Unload", {"l"}, RTNORM, "Load", ""},
      {"kword, any case", Kword, 0, L"Load Unload", {"UNLOAD"}, RTNORM, "Unload", ""},
      {"kword, unknown", Kword, 0, L"Load Unload", {"x", "lo"}, RTNORM, "Load", "Invalid option keyword."},
      {"kword, ambiguous", Kword, 0, L"Load LOck", {"lo", "loc"}, RTNORM, "LOck", "Ambiguous response"},
      {"kword, too short for its capitals", Kword, 0, L"Load LOck", {"l"}, RTNORM, "Load", ""},
      {"kword, Enter", Kword, 0, L"Load", {""}, RTNONE, "", ""},
      {"kword, Enter refused", Kword, RSG_NONULL, L"Load", {"", "load"}, RTNORM, "Load", "\nK: "},
      {"kword, global spellings ignored", Kword, 0, L"Ja Nein _Yes No", {"yes", "j"}, RTNORM, "Ja",
       "Invalid option keyword."},
  };
  for (const PromptCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case gets fresh input and a fresh capture, so a line left over from one case cannot
    // answer the next one.
    Answer(c.lines);
    cadhost::PrintCapture capture;
    const Outcome outcome = c.ask(c.flags, c.keywords);
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_EQ(outcome.value, c.value);
    if (!c.complaint.empty()) {
      EXPECT_NE(capture.text().find(c.complaint), std::string::npos) << capture.text();
    } else {
      // When there is no complaint, the capture may hold at most one line break. If there is no
      // newline at all, npos + 1 wraps to 0 and the second search also finds nothing.
      EXPECT_EQ(capture.text().find("\n", capture.text().find('\n') + 1), std::string::npos)
          << "asked more than once: " << capture.text();
    }
  }
}

TEST(Prompts, EscapeAndEndOfInputCancel) {
  // One run answers with a "^C" line and one with no lines at all. The exact capture shows that
  // the "5" after "^C" is never read.
  for (const char* line : {static_cast<const char*>("^C"), static_cast<const char*>(nullptr)}) {
    SCOPED_TRACE(line != nullptr ? line : "end of input");
    Answer(line != nullptr ? std::vector<std::string>{line, "5"} : std::vector<std::string>{});
    cadhost::PrintCapture capture;
    double value = 0;
    EXPECT_EQ(acedGetReal(L"R: ", &value), RTCAN);
    EXPECT_EQ(capture.text(), std::string("R: ") + cadhost::kCancelText);
  }
  // The end stays the end: every later prompt is cancelled too.
  wchar_t text[8];
  // The queue was left empty by the second run, so this prompt is cancelled too, and InputEnded
  // now reports true.
  EXPECT_EQ(acedGetString(0, L"S: ", text, 8), RTCAN);
  EXPECT_TRUE(cadhost::InputEnded());
}

TEST(Prompts, StringKeepsBlanksAndIsCutToItsBuffer) {
  Answer({"  two words ", "", "abcdefgh"});
  wchar_t text[5];
  wchar_t large[32];
  ASSERT_EQ(acedGetString(1, L"S: ", large, 32), RTNORM);
  EXPECT_STREQ(large, L"  two words ");
  ASSERT_EQ(acedGetString(1, L"S: ", large, 32), RTNORM);
  EXPECT_STREQ(large, L"");
  // A buffer of 5 holds four characters plus the terminator, so "abcdefgh" comes back as "abcd".
  ASSERT_EQ(acedGetString(1, L"S: ", text, 5), RTNORM);
  EXPECT_STREQ(text, L"abcd");
  // A buffer of size 0 has no room even for the terminator and is refused with RTERROR.
  EXPECT_EQ(acedGetString(1, L"S: ", text, 0), RTERROR);
}

TEST(Prompts, KeywordsHoldForOneCallOnly) {
  // The second "Exit" comes without an acedInitGet. It is then plain text that is not a number, so
  // it draws a complaint, and "2" answers the prompt asked again.
  Answer({"Exit", "Exit", "2"});
  acedInitGet(0, L"Exit");
  double value = 0;
  EXPECT_EQ(acedGetReal(L"R: ", &value), RTKWORD);
  // The capture starts after the first call, so only the second call's complaint is checked.
  cadhost::PrintCapture capture;
  EXPECT_EQ(acedGetReal(L"R: ", &value), RTNORM);
  EXPECT_EQ(value, 2.0);
  EXPECT_NE(capture.text().find("Requires numeric value."), std::string::npos);
}

TEST(Prompts, QueuedLinesComeFirstAndAreShown) {
  // With echo off, the reader's "7" is not shown. The queued "5" is read first and echoed after
  // its prompt, which gives "R: 5\nR: ".
  Answer({"7"}, /*echo=*/false);
  cadhost::QueueInput("5");
  cadhost::PrintCapture capture;
  double first = 0, second = 0;
  ASSERT_EQ(acedGetReal(L"R: ", &first), RTNORM);
  ASSERT_EQ(acedGetReal(L"R: ", &second), RTNORM);
  EXPECT_EQ(first, 5.0);
  EXPECT_EQ(second, 7.0);
  // The queued answer is shown after its prompt; the terminal's own answer is not echoed again.
  EXPECT_EQ(capture.text(), "R: 5\nR: ");
}

TEST(Prompts, CarriageReturnOfAWindowsScriptIsDropped) {
  // The reader hands over the line with its trailing carriage return; the prompt must still match
  // the keyword.
  Answer({"Load\r"});
  acedInitGet(0, L"Load");
  wchar_t text[16];
  ASSERT_EQ(acedGetKword(L"K: ", text, 16), RTNORM);
  EXPECT_STREQ(text, L"Load");
}

}  // namespace
