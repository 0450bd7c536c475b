// The cadhost program's options, parsed in one place. To add an option: a field here and a row in the table
// of options.cpp.
#pragma once

#include <string>
#include <vector>

namespace cadhost {

struct Options {
  std::string script;               // --script FILE: answers from a script file instead of the terminal
  std::vector<std::string> loads;   // --load MODULE (repeatable): applications loaded at start, in order
  int releaseMajor = 23;            // --release 22|23 (or 22.0): the host release played
  int releaseMinor = 0;
  std::string drawing;              // --drawing FILE: the drawing opened at start (else a new, empty one)
  std::string saveDrawing;          // --save-drawing FILE: where the drawing is saved when the program ends
  bool refuseQueuedInput = false;   // --refuse-queued-input: sendStringToExecute fails (eNotApplicable)
  std::string escapeAtMeter;        // --escape-at-meter LABEL: the user presses Escape when that meter shows
  bool reportMessageWait = false;   // --report-message-wait: the longest wait of a host message, at the end
  bool help = false;                // --help
};

// Parses the arguments after the program name. False with a one-line reason in error on a bad argument.
bool ParseOptions(const std::vector<std::string>& arguments, Options& options, std::string& error);

// The usage text for --help and errors.
std::string UsageText();

}  // namespace cadhost
