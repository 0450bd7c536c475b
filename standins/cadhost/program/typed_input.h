// Input from the terminal or a pipe, read on a thread of its own so that the host keeps taking what is typed
// while a command waits for another program (and pumps the main window's messages meanwhile).
#pragma once

namespace cadhost {

// The input reader over a terminal or pipe, and the main window's procedure, for as long as the object lives.
// A line that arrives while the main window is disabled and no prompt or dialog asks for input (a command waits
// for another program) is refused with a message, at once when the running command pumps messages, else at the
// next prompt; it is never run or taken as an answer. Other lines stay in order for the prompts and dialogs that
// follow. "^C" while a command runs and no prompt or dialog asks is recorded as the user's break (acedUsrBrk).
// The reading thread (typed_input_posix.cpp, typed_input_windows.cpp) waits on the input and on a stop signal of
// its own, so that the destructor ends and joins it whether or not the input has ended: no thread of the host
// outlives the session.
class TypedInput {
 public:
  TypedInput(int fd, bool echo);
  ~TypedInput();
  TypedInput(const TypedInput&) = delete;
  TypedInput& operator=(const TypedInput&) = delete;

 private:
  struct TypedInputReader* reader_ = nullptr;
};

// The message the reading thread posts to the main window for each new line.
inline constexpr unsigned kTypedLineMessage = 0x8000 + 0x51;  // WM_APP + 0x51

}  // namespace cadhost
