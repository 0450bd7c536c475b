// The typed-input channel: a reading thread fills it, the prompts and the main window's procedure empty it.
#include "typed_input.h"

#include "typed_input_reader.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "cadhost/control.h"
#include "cadhost/host_window.h"
#include "command_line.h"
#include "cadhost/input_source.h"
#include "cadhost/names.h"
#include "platform/acad/host.h"
#include "platform/acad/print.h"
#include "platform/win/dialog.h"
#include "platform/win/message_wait.h"
#include "platform/win/window_state.h"

namespace cadhost {
namespace {

struct TypedLine {
  std::string text;
  bool refused;  // it arrived while the main window was disabled and no prompt or dialog asked for input
};

struct Channel {
  std::mutex mutex;
  std::condition_variable arrived;
  std::deque<TypedLine> lines;
  bool ended = false;
  int readers = 0;  // prompts and dialogs waiting for a line
};

Channel& TheChannel() {
  static auto* channel = new Channel;
  return *channel;
}

win::HWND MainWindow() { return static_cast<win::HWND>(acad::adsw_acadMainWnd()); }

void Refuse(const std::string& line) {
  std::string shown = line;
  if (!shown.empty() && shown.back() == '\r') shown.pop_back();
  acad::acutPrintf(L"%ls", WideFromUtf8("\n** The main window is disabled while another program runs: \"" + shown +
                                        "\" was not taken. **\n")
                               .c_str());
}

// Takes the refused lines off the front of the channel; the lock is held.
std::deque<std::string> TakeRefused(Channel& channel) {
  std::deque<std::string> refused;
  while (!channel.lines.empty() && channel.lines.front().refused) {
    refused.push_back(channel.lines.front().text);
    channel.lines.pop_front();
  }
  return refused;
}

bool ReadTypedLine(std::string& line) {
  Channel& channel = TheChannel();
  for (;;) {
    std::deque<std::string> refused;
    {
      std::unique_lock<std::mutex> lock(channel.mutex);
      ++channel.readers;
      channel.arrived.wait(lock, [&] { return channel.ended || !channel.lines.empty(); });
      --channel.readers;
      refused = TakeRefused(channel);
      if (refused.empty()) {
        if (channel.lines.empty()) return false;  // ended
        line = channel.lines.front().text;
        channel.lines.pop_front();
        return true;
      }
    }
    for (const std::string& text : refused) Refuse(text);
  }
}

// "^C" while a command runs and nothing asks for input is the user's Escape: a break for the command to see
// (acedUsrBrk), never an answer for a later prompt. The lock is held.
bool IsUserBreak(std::string line, const Channel& channel) {
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line == "^C" && channel.readers == 0 && CommandRunning();
}

win::LRESULT MainWindowProcedure(win::HWND, win::UINT message, win::WPARAM, win::LPARAM) {
  if (message != kTypedLineMessage) return 0;
  std::deque<std::string> refused;
  {
    Channel& channel = TheChannel();
    std::lock_guard<std::mutex> lock(channel.mutex);
    refused = TakeRefused(channel);
  }
  for (const std::string& text : refused) Refuse(text);
  return 0;
}

// Hands one line to the prompts; the main window learns of it by a posted message.
void Deliver(const std::string& line, win::HWND window) {
  Channel& channel = TheChannel();
  {
    std::lock_guard<std::mutex> lock(channel.mutex);
    if (IsUserBreak(line, channel)) {
      RecordUserBreak();
      return;
    }
    channel.lines.push_back({line, channel.readers == 0 && win::IsWindowEnabled(window) == 0});
  }
  channel.arrived.notify_all();
  win::PostMessageA(window, kTypedLineMessage, 0, 0);
}

void EndChannel() {
  Channel& channel = TheChannel();
  {
    std::lock_guard<std::mutex> lock(channel.mutex);
    channel.ended = true;
  }
  channel.arrived.notify_all();
}

}  // namespace

// Hands one line to the prompts (the channel's side of the platform's reader).
void DeliverTypedLine(const std::string& line, win::HWND window) { Deliver(line, window); }

void EndTypedInput() { EndChannel(); }

void AppendTypedBytes(std::string& pending, const char* bytes, std::size_t count, win::HWND window) {
  pending.append(bytes, count);
  for (std::size_t end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
    Deliver(pending.substr(0, end), window);
    pending.erase(0, end + 1);
  }
}

TypedInput::TypedInput(int fd, bool echo) {
  win::HWND window = MainWindow();
  SetHostWindowProcedure(window, &MainWindowProcedure);
  reader_ = StartTypedInputReader(fd, window);
  SetInputReader(ReadTypedLine, echo);
}

TypedInput::~TypedInput() {
  StopTypedInputReader(reader_);
  SetInputReader(nullptr, false);
}

}  // namespace cadhost
