#include "browser/browser_command_line.h"

namespace browser {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Position of the first character at or after `from` for which pred holds, or text.size().
template <typename Pred>
std::size_t FindFrom(std::string_view text, std::size_t from, Pred pred) {
  while (from < text.size() && !pred(text[from])) ++from;
  return from;
}

// Reads one quoted argument: skips to the next double quote at or after `pos`, then takes everything up to the
// closing quote or the end of the line. Returns the position after the closing quote, or text.size().
std::size_t ReadQuoted(std::string_view text, std::size_t pos, std::string& out) {
  std::size_t open = FindFrom(text, pos, [](char c) { return c == '"'; });
  if (open >= text.size()) return text.size();
  std::size_t close = FindFrom(text, open + 1, [](char c) { return c == '"'; });
  out.assign(text.substr(open + 1, close - open - 1));
  return close < text.size() ? close + 1 : text.size();
}

}  // namespace

std::string JoinProgramArguments(int argc, const char* const* argv) {
  std::string line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) line += ' ';
    line += argv[i];
  }
  return line;
}

std::string_view SkipProgramName(std::string_view line) {
  std::size_t pos = 0;
  if (!line.empty() && line[0] == '"') {
    pos = FindFrom(line, 1, [](char c) { return c == '"'; });
    if (pos < line.size()) ++pos;
  } else {
    pos = FindFrom(line, 0, IsBlank);
  }
  pos = FindFrom(line, pos, [](char c) { return !IsBlank(c); });
  return line.substr(pos);
}

BrowserArguments ParseBrowserArguments(std::string_view rest) {
  BrowserArguments args;
  std::size_t slash = rest.find('/');
  if (slash == std::string_view::npos) return args;
  // The command word is required by the syntax; its content is not used.
  std::size_t wordEnd = FindFrom(rest, slash + 1, IsBlank);
  if (wordEnd >= rest.size()) return args;
  std::size_t afterUrl = ReadQuoted(rest, wordEnd + 1, args.url);
  ReadQuoted(rest, afterUrl, args.title);
  return args;
}

}  // namespace browser
