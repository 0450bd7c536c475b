// Where the command line's answers come from: a reader (the terminal or a script file) and a queue of pending
// lines that is always answered first (command text queued by the system, e.g. sendStringToExecute).
#pragma once

#include <functional>
#include <string>

namespace cadhost {

// Reads the next input line (without its line break) into line; false at the end of the input.
using LineReader = std::function<bool(std::string& line)>;

// Installs the reader. With echo, each answer taken from the reader is printed after its prompt followed by a
// line break, so that a script's transcript shows it; a terminal shows what the user types by itself.
// Without a reader the input is at its end.
void SetInputReader(LineReader reader, bool echo);

// Appends a line to the pending queue (first in, first out). Pending lines are printed as answers unless
// queued without echo.
void QueueInput(const std::string& line, bool echo = true);
bool HasQueuedInput();

enum class InputKind {
  kText,    // an answer (possibly empty: Enter)
  kCancel,  // "^C": Escape
  kEnd,     // no more input; every later call says so again
};

// The next answer: a pending line first, else the reader's next line. A trailing carriage return is dropped.
InputKind NextInput(std::string& line);

// True once the reader has reported the end of its input.
bool InputEnded();

// The text a cancelled prompt prints, as the host does.
inline constexpr const char* kCancelText = "*Cancel*\n";

}  // namespace cadhost
