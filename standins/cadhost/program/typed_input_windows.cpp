// The typed input's reader on Windows: a thread on the standard input handle that StopTypedInputReader ends
// through an event. A synchronous read of an anonymous pipe cannot wait on an event, so a pipe is read only
// when PeekNamedPipe shows bytes, with short waits on the stop event between; a console is waited on together
// with the stop event and read a line at a time; a file never blocks. Ctrl+C at a console is the user's "^C".
#include <io.h>

#include <string>
#include <thread>

#include "cadhost/names.h"
#include "typed_input_reader.h"

#include "cadhost/windows_api.h"

namespace cadhost {
namespace {

// How long a pipe reader waits for the stop event before it looks at the pipe again.
constexpr DWORD kPipeLookInterval = 10;
// How often a read that waits is cancelled before its thread is left to the end of the process.
constexpr int kMostCancelRounds = 50;

// The main window that Ctrl+C's line goes to, while a reader runs.
win::HWND consoleBreakWindow = nullptr;

BOOL WINAPI OnConsoleControl(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  if (consoleBreakWindow == nullptr) return FALSE;
  // As the line "^C" is: Escape at a prompt, the user's break while a command runs.
  DeliverTypedLine("^C", consoleBreakWindow);
  return TRUE;
}

}  // namespace

struct TypedInputReader {
  HANDLE input = nullptr;
  HANDLE stop = nullptr;  // set by StopTypedInputReader
  HANDLE thread_handle = nullptr;
  HANDLE started = nullptr;  // set once thread_handle is there  // the reading thread, for cancelling a read that waits
  std::thread thread;
  std::string pending;

  bool Stopped(DWORD wait = 0) const { return ::WaitForSingleObject(stop, wait) == WAIT_OBJECT_0; }

  // A pipe: read what PeekNamedPipe shows. False when the pipe ended or the reader was stopped.
  bool ReadPipe(win::HWND window) {
    char buffer[4096];
    for (;;) {
      DWORD available = 0;
      if (!::PeekNamedPipe(input, nullptr, 0, nullptr, &available, nullptr)) {
        // A pipe the system cannot look into (under Wine, a Unix pipe given as the standard input) is read as it
        // comes; StopTypedInputReader then cancels the waiting read.
        if (::GetLastError() == ERROR_NOT_SUPPORTED || ::GetLastError() == ERROR_INVALID_FUNCTION) {
          return ReadFileToEnd(window);
        }
        return true;  // ended (a broken pipe)
      }
      if (available == 0) {
        if (Stopped(kPipeLookInterval)) return false;
        continue;
      }
      DWORD got = 0;
      const DWORD want = available < sizeof buffer ? available : static_cast<DWORD>(sizeof buffer);
      if (!::ReadFile(input, buffer, want, &got, nullptr) || got == 0) return true;
      AppendTypedBytes(pending, buffer, got, window);
      if (Stopped()) return false;
    }
  }

  // A file (or anything else that a read does not hold up): read to its end.
  bool ReadFileToEnd(win::HWND window) {
    char buffer[4096];
    for (;;) {
      if (Stopped()) return false;
      DWORD got = 0;
      if (!::ReadFile(input, buffer, sizeof buffer, &got, nullptr) || got == 0) {
        return ::GetLastError() != ERROR_OPERATION_ABORTED;  // cancelled: stopped
      }
      AppendTypedBytes(pending, buffer, got, window);
    }
  }

  // A console: a line at a time once a key waits, UTF-16 made UTF-8 and its CR LF a line break.
  bool ReadConsole(win::HWND window) {
    for (;;) {
      HANDLE waits[2] = {stop, input};
      const DWORD woke = ::WaitForMultipleObjects(2, waits, FALSE, INFINITE);
      if (woke == WAIT_OBJECT_0) return false;
      if (woke != WAIT_OBJECT_0 + 1) return true;
      INPUT_RECORD records[64];
      DWORD count = 0;
      if (!::PeekConsoleInputW(input, records, 64, &count)) return true;
      bool key = false;
      for (DWORD i = 0; i < count; ++i) {
        const KEY_EVENT_RECORD& k = records[i].Event.KeyEvent;
        if (records[i].EventType == KEY_EVENT && k.bKeyDown && k.uChar.UnicodeChar != 0) key = true;
      }
      if (!key) {
        // Focus, mouse and key-up events only: taken off, so the wait does not wake for them again.
        ::ReadConsoleInputW(input, records, count, &count);
        continue;
      }
      wchar_t text[1024];
      DWORD got = 0;
      if (!::ReadConsoleW(input, text, 1024, &got, nullptr)) {
        if (::GetLastError() == ERROR_OPERATION_ABORTED) continue;  // Ctrl+C during the read: its own line
        return true;
      }
      if (got == 0) continue;
      std::wstring wide(text, got);
      for (std::size_t at = wide.find(L"\r\n"); at != std::wstring::npos; at = wide.find(L"\r\n")) wide.erase(at, 1);
      const std::string utf8 = Utf8FromWide(wide);
      AppendTypedBytes(pending, utf8.data(), utf8.size(), window);
    }
  }

  void Run(win::HWND window) {
    ::DuplicateHandle(::GetCurrentProcess(), ::GetCurrentThread(), ::GetCurrentProcess(), &thread_handle, 0, FALSE,
                      DUPLICATE_SAME_ACCESS);
    ::SetEvent(started);
    bool ended = true;
    switch (::GetFileType(input)) {
      case FILE_TYPE_PIPE:
        ended = ReadPipe(window);
        break;
      case FILE_TYPE_CHAR: {
        DWORD mode = 0;
        ended = ::GetConsoleMode(input, &mode) ? ReadConsole(window) : ReadFileToEnd(window);
        break;
      }
      default:
        ended = ReadFileToEnd(window);
        break;
    }
    // Stopped: a partial line is not a line. Ended: the last line may lack its line break, as with getline.
    if (ended && !pending.empty()) DeliverTypedLine(pending, window);
    EndTypedInput();
  }
};

TypedInputReader* StartTypedInputReader(int fd, win::HWND window) {
  auto* reader = new TypedInputReader;
  const intptr_t handle = ::_get_osfhandle(fd);
  reader->input = handle == -1 || handle == -2 ? nullptr : reinterpret_cast<HANDLE>(handle);
  reader->stop = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  reader->started = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (reader->input == nullptr || reader->stop == nullptr || reader->started == nullptr) {
    // No input, or no way to stop a reader: the host reads no input rather than leave a thread.
    EndTypedInput();
    return reader;
  }
  consoleBreakWindow = window;
  ::SetConsoleCtrlHandler(&OnConsoleControl, TRUE);
  reader->thread = std::thread([reader, window] { reader->Run(window); });
  ::WaitForSingleObject(reader->started, INFINITE);
  return reader;
}

void StopTypedInputReader(TypedInputReader* reader) {
  if (reader->thread.joinable()) {
    ::SetEvent(reader->stop);
    // A read that waits (a file or pipe that cannot be looked into) is cancelled; the thread then sees the
    // stop event. Cancelling again covers a read that started just after a cancel.
    bool ended = false;
    for (int round = 0; round < kMostCancelRounds && !ended; ++round) {
      ended = ::WaitForSingleObject(reader->thread_handle, kPipeLookInterval) != WAIT_TIMEOUT;
      if (!ended) ::CancelSynchronousIo(reader->thread_handle);
    }
    ::SetConsoleCtrlHandler(&OnConsoleControl, FALSE);
    consoleBreakWindow = nullptr;
    if (!ended) {
      // Wine 8 cannot cancel a read of a Unix pipe given as the standard input (the program run from a Linux
      // shell): that reader is left to the end of the process, which follows at once; it touches only itself
      // and the channel, which live as long as the process.
      reader->thread.detach();
      return;
    }
    reader->thread.join();
  }
  for (HANDLE handle : {reader->stop, reader->started, reader->thread_handle}) {
    if (handle != nullptr) ::CloseHandle(handle);
  }
  delete reader;
}

}  // namespace cadhost
