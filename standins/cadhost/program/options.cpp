// The cadhost program's options: one table of names, each with its handler.
#include "options.h"

#include <cstdlib>
#include <functional>

namespace cadhost {
namespace {

// A name is matched exactly against one argument, so "--script=FILE" is unknown. With valueName
// set, the next argument is the value; apply writes into Options and may set error.
struct OptionRow {
  const char* name;
  const char* valueName;  // null: the option takes no value
  const char* help;
  std::function<bool(Options&, const std::string& value, std::string& error)> apply;
};

// Accepts "22" or "23", optionally followed by a dot and one minor digit 0–9, such as "22.0" or
// "23.9". "23abc" fails because *end is not '\0', "" fails because end did not move, and "22.10"
// fails on minor > 9.
bool ParseRelease(const std::string& value, Options& options, std::string& error) {
  char* end = nullptr;
  long major = std::strtol(value.c_str(), &end, 10);
  long minor = 0;
  if (*end == '.') {
    const char* minorText = end + 1;
    minor = std::strtol(minorText, &end, 10);
    // With no digits after the dot, end stays at minorText. For "22." that is '\0', which would
    // pass the check below, so major is forced to -1 to reject it.
    if (end == minorText) major = -1;
  }
  if (end == value.c_str() || *end != '\0' || (major != 22 && major != 23) || minor < 0 || minor > 9) {
    error = "--release takes 22 or 23 (optionally with a minor number, e.g. 22.0), not \"" + value + "\"";
    return false;
  }
  options.releaseMajor = static_cast<int>(major);
  options.releaseMinor = static_cast<int>(minor);
  return true;
}

// The table is built once on first use. Its order is the order of the --help lines, and all names
// are distinct, so the search below finds at most one row.
const std::vector<OptionRow>& Table() {
  static const std::vector<OptionRow> table = {
      {"--script", "FILE", "answer the prompts from FILE, one input per line, instead of the terminal",
       [](Options& o, const std::string& v, std::string&) { o.script = v; return true; }},
      {"--load", "MODULE", "load the application MODULE at start (repeatable, in order)",
       [](Options& o, const std::string& v, std::string&) { o.loads.push_back(v); return true; }},
      {"--release", "N", "the host release to play: 23 (2019, default) or 22 (2018)",
       [](Options& o, const std::string& v, std::string& e) { return ParseRelease(v, o, e); }},
      {"--drawing", "FILE", "open the drawing FILE (with its Vexor model) at start",
       [](Options& o, const std::string& v, std::string&) { o.drawing = v; return true; }},
      {"--save-drawing", "FILE", "save the drawing to FILE when the command line ends",
       [](Options& o, const std::string& v, std::string&) { o.saveDrawing = v; return true; }},
      {"--refuse-queued-input", nullptr, "refuse command text that applications queue (sendStringToExecute)",
       [](Options& o, const std::string&, std::string&) { o.refuseQueuedInput = true; return true; }},
      {"--escape-at-meter", "LABEL", "press Escape as soon as the status bar shows a progress meter labelled LABEL",
       [](Options& o, const std::string& v, std::string&) { o.escapeAtMeter = v; return true; }},
      {"--report-message-wait", nullptr,
       "at the end, report on standard error how long host messages waited while progress meters were shown",
       [](Options& o, const std::string&, std::string&) { o.reportMessageWait = true; return true; }},
      {"--help", nullptr, "show this text",
       [](Options& o, const std::string&, std::string&) { o.help = true; return true; }},
  };
  return table;
}

}  // namespace

bool ParseOptions(const std::vector<std::string>& arguments, Options& options, std::string& error) {
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    const OptionRow* row = nullptr;
    for (const OptionRow& candidate : Table()) {
      if (argument == candidate.name) row = &candidate;
    }
    if (row == nullptr) {
      error = "unknown argument \"" + argument + "\"";
      return false;
    }
    std::string value;
    if (row->valueName != nullptr) {
      // A value option at the end of the list is an error; "--load" alone gives "--load needs
      // MODULE".
      if (i + 1 >= arguments.size()) {
        error = std::string(row->name) + " needs " + row->valueName;
        return false;
      }
      // The value is consumed here, so it is never parsed as an option even if it starts with
      // "--".
      value = arguments[++i];
    }
    // Options apply in order: a repeated --script keeps the last value, while --load appends each
    // one. The first failing handler stops parsing with its message in error.
    if (!row->apply(options, value, error)) return false;
  }
  return true;
}

std::string UsageText() {
  std::string text = "usage: cadhost [options]\n";
  for (const OptionRow& row : Table()) {
    std::string left = std::string("  ") + row.name + (row.valueName != nullptr ? std::string(" ") + row.valueName : "");
    // Pads the left column to 20 characters. Longer entries such as "  --refuse-queued-input" (23
    // characters) are not cut; they are just followed by one space.
    if (left.size() < 20) left.resize(20, ' ');
    text += left + " " + row.help + "\n";
  }
  return text;
}

}  // namespace cadhost
