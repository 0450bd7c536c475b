// Prompts on the command line: each acedGet* call prints its prompt and takes the next input line.
#include "platform/acad/input.h"

#include <cerrno>
#include <cstdlib>
#include <cwchar>
#include <deque>
#include <sstream>
#include <string>
#include <vector>

#include "cadhost/input_source.h"
#include "cadhost/names.h"
#include "platform/acad/print.h"

namespace cadhost {
namespace {

// The reader's lines are echoed by the `echo` flag here, while each pending line carries its own
// flag; `ended` sticks once the reader has said it has no more, so the reader is not called again.
struct InputState {
  LineReader reader;
  bool echo = false;
  bool ended = false;
  std::deque<std::pair<std::string, bool>> pending;  // line, echo
};

InputState& State() {
  // Allocated once and never deleted, so calls made while other statics are destroyed at exit
  // still find the state.
  static auto* state = new InputState();
  return *state;
}

// Goes through acutPrintf, so echoed answers reach the print sink like any other command-line
// text.
void Print(const std::string& utf8) { acad::acutPrintf(L"%ls", WideFromUtf8(utf8).c_str()); }

}  // namespace

// Clears `ended`, so a new reader revives input that had reached its end.
void SetInputReader(LineReader reader, bool echo) {
  InputState& state = State();
  state.reader = std::move(reader);
  state.echo = echo;
  state.ended = false;
}

void QueueInput(const std::string& line, bool echo) { State().pending.emplace_back(line, echo); }
bool HasQueuedInput() { return !State().pending.empty(); }
bool InputEnded() { return State().ended; }

// Pending lines are answered even after the reader has ended. For example, a pending ("LINE",
// false) returns kText with "LINE" and prints nothing.
InputKind NextInput(std::string& line) {
  InputState& state = State();
  line.clear();
  bool echo = true;
  if (!state.pending.empty()) {
    line = state.pending.front().first;
    echo = state.pending.front().second;
    state.pending.pop_front();
  } else {
    // Short-circuits: once `ended` is set, or with no reader, the reader is not called and every
    // call returns kEnd.
    if (state.ended || !state.reader || !state.reader(line)) {
      state.ended = true;
      line.clear();
      return InputKind::kEnd;
    }
    echo = state.echo;
  }
  // The carriage return is dropped before the "^C" test, so "^C\r" from a script also cancels; a
  // cancel is never echoed.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (line == "^C") return InputKind::kCancel;
  if (echo) Print(line + "\n");
  return InputKind::kText;
}

}  // namespace cadhost

namespace acad {
namespace {

struct GetOptions {
  int flags = 0;
  std::vector<std::wstring> keywords;
};

// acedInitGet holds for the next acedGet* call only.
GetOptions& PendingOptions() {
  static GetOptions options;
  return options;
}

std::wstring& LastInput() {
  static std::wstring text;
  return text;
}

// Returns the pending options and resets them, which is how acedInitGet reaches exactly one
// acedGet* call.
GetOptions TakeOptions() {
  GetOptions options = PendingOptions();
  PendingOptions() = GetOptions();
  return options;
}

void Say(const wchar_t* text) { acutPrintf(L"%ls", text); }

// Only blanks and tabs are removed; an answer of blanks alone becomes empty and counts as Enter.
std::wstring Trim(const std::wstring& text) {
  const auto first = text.find_first_not_of(L" \t");
  if (first == std::wstring::npos) return std::wstring();
  const auto last = text.find_last_not_of(L" \t");
  return text.substr(first, last - first + 1);
}

// The shortest abbreviation of a keyword: its leading letters that are not lower case (at least one).
std::size_t MinimumLength(const std::wstring& keyword) {
  // "LAyer" gives 2 and "ALL" gives 3. "eXit" gives 0 leading upper-case letters, raised to 1.
  std::size_t length = 0;
  while (length < keyword.size() && !(keyword[length] >= L'a' && keyword[length] <= L'z')) ++length;
  return length == 0 ? 1 : length;
}

enum class KeywordMatch { kNone, kOne, kAmbiguous };

// A full case-insensitive match wins before any abbreviation. With keywords "Line LIst", "L" is an
// abbreviation of Line only (LIst needs 2 letters), so it gives kOne; "LI" fits both and gives
// kAmbiguous. On ambiguity `matched` keeps the last fit, and callers ignore it.
KeywordMatch MatchKeyword(const std::vector<std::wstring>& keywords, const std::wstring& answer,
                          std::wstring& matched) {
  if (answer.empty()) return KeywordMatch::kNone;
  const std::wstring upperAnswer = cadhost::UpperName(answer);
  for (const std::wstring& keyword : keywords) {
    if (cadhost::UpperName(keyword) == upperAnswer) {
      matched = keyword;
      return KeywordMatch::kOne;
    }
  }
  int count = 0;
  for (const std::wstring& keyword : keywords) {
    if (answer.size() >= MinimumLength(keyword) && answer.size() <= keyword.size() &&
        cadhost::UpperName(keyword.substr(0, answer.size())) == upperAnswer) {
      matched = keyword;
      ++count;
    }
  }
  if (count == 0) return KeywordMatch::kNone;
  return count == 1 ? KeywordMatch::kOne : KeywordMatch::kAmbiguous;
}

int CopyOut(const std::wstring& text, wchar_t* result, std::size_t bufferLength) {
  if (result == nullptr || bufferLength == 0) return RTERROR;
  // Truncates to bufferLength - 1 characters: "Hello" into a buffer of 4 gives "Hel".
  const std::size_t count = text.size() < bufferLength - 1 ? text.size() : bufferLength - 1;
  text.copy(result, count);
  result[count] = L'\0';
  return RTNORM;
}

// One answer to a prompt: RTNORM with the text, or RTCAN (Escape or end of input; the prompt is then closed
// with the host's cancel text).
int Ask(const wchar_t* prompt, std::wstring& answer) {
  if (prompt != nullptr) Say(prompt);
  std::string line;
  switch (cadhost::NextInput(line)) {
    case cadhost::InputKind::kText:
      answer = cadhost::WideFromUtf8(line);
      return RTNORM;
    case cadhost::InputKind::kCancel:
    case cadhost::InputKind::kEnd:
      break;
  }
  // Escape and the end of input both print the cancel text and return RTCAN.
  acutPrintf(L"%ls", cadhost::WideFromUtf8(cadhost::kCancelText).c_str());
  return RTCAN;
}

bool ParseNumber(const std::wstring& text, double& value) {
  if (text.empty()) return false;
  const std::string narrow = cadhost::Utf8FromWide(text);
  char* end = nullptr;
  errno = 0;
  value = std::strtod(narrow.c_str(), &end);
  // The whole text must be a number, so "12abc" fails. A value that strtod reports as out of range
  // is refused.
  return end != narrow.c_str() && *end == '\0' && errno != ERANGE;
}

// The prompt loop of the number, point and keyword prompts: Enter, keywords, then the value itself, asked
// again until one stands. RTNORM when parse took the answer; RTKWORD with LastInput() holding the keyword,
// or the answer itself when it is no value and RSG_OTHER lets any input through (*otherInput set then);
// RTNONE for Enter; the input's own status when it ended.
template <typename Parse>
int AskValue(const wchar_t* prompt, const GetOptions& options, const wchar_t* invalidText, Parse parse,
             bool* otherInput = nullptr) {
  for (;;) {
    std::wstring raw;
    const int status = Ask(prompt, raw);
    if (status != RTNORM) return status;
    const std::wstring answer = Trim(raw);
    if (answer.empty()) {
      // With RSG_NONULL, Enter asks again without a message.
      if (options.flags & RSG_NONULL) continue;
      return RTNONE;
    }
    std::wstring keyword;
    // Keywords are tried before the value, so a keyword that would also parse as a value is still
    // returned as RTKWORD.
    const KeywordMatch match = MatchKeyword(options.keywords, answer, keyword);
    if (match == KeywordMatch::kOne) {
      LastInput() = keyword;
      return RTKWORD;
    }
    if (match == KeywordMatch::kAmbiguous) {
      Say(L"Ambiguous response, please clarify...\n");
      continue;
    }
    const wchar_t* complaint = invalidText;
    if (parse(answer, options.flags, complaint)) return RTNORM;
    // Only a plain parse failure leaves `complaint` unchanged. With RSG_NONEG|RSG_OTHER, "-3"
    // prints "Value must be positive." and asks again, while "abc" returns RTKWORD with
    // LastInput() "abc".
    if (complaint == invalidText && (options.flags & RSG_OTHER)) {
      LastInput() = answer;
      if (otherInput != nullptr) *otherInput = true;
      return RTKWORD;
    }
    Say(complaint);
  }
}

// Sets the complaint that AskValue prints, which also keeps RSG_OTHER from passing the answer
// through.
bool CheckSign(double value, int flags, const wchar_t*& complaint) {
  if ((flags & RSG_NOZERO) && value == 0.0) {
    complaint = L"Value must be nonzero.\n";
    return false;
  }
  if ((flags & RSG_NONEG) && value < 0.0) {
    complaint = L"Value must be positive.\n";
    return false;
  }
  return true;
}

}  // namespace

// Replaces any options not yet taken. Words are read up to the first one starting with "_", and
// everything after it is ignored.
int acedInitGet(int flags, const wchar_t* keywords) {
  GetOptions options;
  options.flags = flags;
  if (keywords != nullptr) {
    std::wistringstream words{std::wstring(keywords)};
    std::wstring word;
    while (words >> word) {
      // A keyword list may add "_" and the global spellings; the local ones are the answers here.
      if (word[0] == L'_') break;
      options.keywords.push_back(word);
    }
  }
  PendingOptions() = options;
  return RTNORM;
}

int acedGetString(int /*allowSpaces*/, const wchar_t* prompt, wchar_t* result, std::size_t bufferLength) {
  // The options are taken and dropped, so keywords given for this prompt do not carry over to the
  // next one. The answer comes back untrimmed.
  TakeOptions();
  if (result == nullptr || bufferLength == 0) return RTERROR;
  std::wstring answer;
  const int status = Ask(prompt, answer);
  if (status != RTNORM) return status;
  return CopyOut(answer, result, bufferLength);
}

int acedGetReal(const wchar_t* prompt, double* result) {
  if (result == nullptr) return RTERROR;
  return AskValue(prompt, TakeOptions(), L"Requires numeric value.\n",
                  [&](const std::wstring& answer, int flags, const wchar_t*& complaint) {
                    double value = 0;
                    if (!ParseNumber(answer, value)) return false;
                    if (!CheckSign(value, flags, complaint)) return false;
                    *result = value;
                    return true;
                  });
}

int acedGetInt(const wchar_t* prompt, int* result) {
  if (result == nullptr) return RTERROR;
  return AskValue(prompt, TakeOptions(), L"Requires an integer value.\n",
                  [&](const std::wstring& answer, int flags, const wchar_t*& complaint) {
                    const std::string narrow = cadhost::Utf8FromWide(answer);
                    char* end = nullptr;
                    errno = 0;
                    const long value = std::strtol(narrow.c_str(), &end, 10);
                    // strtol may return a long wider than int, so the 32-bit int range is checked
                    // here as well.
                    if (end == narrow.c_str() || *end != '\0' || errno == ERANGE || value < -2147483647L - 1 ||
                        value > 2147483647L) {
                      return false;
                    }
                    if (!CheckSign(static_cast<double>(value), flags, complaint)) return false;
                    *result = static_cast<int>(value);
                    return true;
                  });
}

int acedGetPoint(const double* /*base*/, const wchar_t* prompt, double result[3]) {
  if (result == nullptr) return RTERROR;
  // The answer is never empty here, because AskValue returns RTNONE for Enter before calling
  // parse. "1,2" gives (1, 2, 0); "1 2 3 4" fails.
  return AskValue(prompt, TakeOptions(), L"Invalid point.\n", [&](const std::wstring& answer, int, const wchar_t*&) {
    std::vector<double> values;
    std::wstring part;
    // Commas or blanks between the numbers; empty parts (",,") are not numbers.
    std::wstring normalised;
    for (wchar_t c : answer) normalised += (c == L',') ? L' ' : c;
    // A leading, trailing or doubled comma would otherwise vanish as blanks in the normalised
    // text.
    if (answer.find(L",,") != std::wstring::npos || answer.front() == L',' || answer.back() == L',') return false;
    std::wistringstream numbers(normalised);
    while (numbers >> part) {
      double value = 0;
      if (!ParseNumber(part, value)) return false;
      values.push_back(value);
    }
    if (values.size() < 2 || values.size() > 3) return false;
    result[0] = values[0];
    result[1] = values[1];
    result[2] = values.size() == 3 ? values[2] : 0.0;
    return true;
  });
}

int acedGetKword(const wchar_t* prompt, wchar_t* result, std::size_t bufferLength) {
  const GetOptions options = TakeOptions();
  if (result == nullptr || bufferLength == 0) return RTERROR;
  // Only keywords are values here.
  bool otherInput = false;
  // The parser accepts nothing, so only a keyword, or any input under RSG_OTHER, ends the loop;
  // anything else prints the complaint and asks again.
  const int status = AskValue(
      prompt, options, L"Invalid option keyword.\n", [](const std::wstring&, int, const wchar_t*&) { return false; },
      &otherInput);
  // Enter leaves an empty string in the buffer, and the call returns RTNONE.
  if (status == RTNONE) result[0] = L'\0';
  if (status != RTKWORD) return status;
  // A keyword is the answer itself; other input goes back as a keyword reply.
  const int copied = CopyOut(LastInput(), result, bufferLength);
  // A matched keyword returns CopyOut's RTNORM. Input let through by RSG_OTHER returns RTKWORD,
  // and the caller reads it as a keyword reply.
  return otherInput ? RTKWORD : copied;
}

// Gives the last keyword or RSG_OTHER text from any value prompt; it stays until another such
// answer replaces it.
int acedGetInput(wchar_t* result, std::size_t bufferLength) { return CopyOut(LastInput(), result, bufferLength); }

}  // namespace acad
