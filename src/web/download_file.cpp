// DownloadFile: one address into one file through the Internet port, a 1024-byte block at a time. With an
// observer the transfer runs on a thread of its own and the caller's thread stays free for its messages.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "platform/inet.h"
#include "platform/win/dialog.h"
#include "platform/win/error.h"
#include "platform/win/files.h"
#include "platform/win/message_wait.h"
#include "support/caught_exception.h"
#include "support/diagnostics.h"
#include "support/utilities.h"
#include "web/web_access.h"
#include "web_texts.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr win::DWORD kBufferSize = 1024;
constexpr inet::DWORD kUrlFlags = inet::INTERNET_FLAG_RELOAD | inet::INTERNET_FLAG_NO_CACHE_WRITE | inet::INTERNET_FLAG_NO_UI;
static_assert(kUrlFlags == 0x84000200u, "reload, no cache write, no user interface");
// The observer hears at most this often; the caller's messages are taken at least this often.
constexpr auto kObserverInterval = std::chrono::milliseconds(100);
constexpr auto kMessageInterval = std::chrono::milliseconds(20);

// How the download ended: the result, the failure's text and the last error of the call that failed.
struct Outcome {
  int result = 1;
  const char* failure = nullptr;
  win::DWORD error = 0;
  int Fail(const char* text, int code, win::DWORD lastError = 0) {
    failure = text;
    error = lastError;
    return result = code;
  }
};

// What the caller's thread and the transfer share. The Internet handles are closed once, by whoever takes
// them out: the transfer thread's reads use its own copy, which a close from the caller makes fail.
struct Transfer {
  std::mutex mutex;
  std::condition_variable changed;
  inet::HINTERNET session = nullptr;
  inet::HINTERNET url = nullptr;
  win::HANDLE file = win::INVALID_HANDLE_VALUE;
  win::DWORD receiveTimeoutMs = 0;
  bool stopped = false;   // the observer said stop; the handles are being closed
  bool finished = false;  // the transfer part has returned
  long long bytes = 0;
  long long total = -1;

  bool Stopped() {
    std::lock_guard<std::mutex> lock(mutex);
    return stopped;
  }

  // Closes, whatever happened, the address handle, then the session, then the file. False when closing the
  // file failed: written data that reached the disk only then did not arrive whole.
  bool Close(win::DWORD* error) {
    inet::HINTERNET u, s;
    {
      std::lock_guard<std::mutex> lock(mutex);
      u = url;
      s = session;
      url = session = nullptr;
    }
    if (u) inet::InternetCloseHandle(u);
    if (s) inet::InternetCloseHandle(s);
    if (file == win::INVALID_HANDLE_VALUE) return true;
    const bool closed = win::CloseHandle(file) != 0;
    if (!closed) *error = win::GetLastError();
    file = win::INVALID_HANDLE_VALUE;
    return closed;
  }
};

// On the caller's thread, before anything is transferred: checks the arguments, creates the file, asks for a
// connection and opens the session (reading its receive time-out). 1 when all is ready, else the failure's code.
int Prepare(const char* url, const char* filePath, Transfer& t, Outcome& out) {
  using namespace web_texts;
  if (!url) return out.Fail(kUrlNull, -1);
  if (!filePath) return out.Fail(kSaveFileNameNull, -1);

  t.file = win::CreateFileA(filePath, win::GENERIC_WRITE, 0, nullptr, win::CREATE_ALWAYS, win::FILE_ATTRIBUTE_NORMAL,
                            nullptr);
  if (t.file == win::INVALID_HANDLE_VALUE) return out.Fail(kCannotCreateFile, -1);

  inet::DWORD connection = 0;
  if (!inet::InternetGetConnectedState(&connection, 0)) return out.Fail(kNoConnection, -2);

  t.session = inet::InternetOpenA(kAgent, inet::INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
  if (!t.session) return out.Fail(kCannotOpenSession, -3);
  inet::DWORD timeout = 0, size = sizeof timeout;
  if (inet::InternetQueryOptionA(t.session, inet::INTERNET_OPTION_RECEIVE_TIMEOUT, &timeout, &size))
    t.receiveTimeoutMs = timeout;
  return 1;
}

// The announced length of an opened address, -1 when there is none.
long long AnnouncedLength(inet::HINTERNET request) {
  inet::DWORD length = 0, size = sizeof length;
  if (!inet::HttpQueryInfoA(request, inet::HTTP_QUERY_CONTENT_LENGTH | inet::HTTP_QUERY_FLAG_NUMBER, &length, &size,
                            nullptr))
    return -1;
  return length;
}

// Opens the address and copies it into the file, counting the bytes for the observer. Runs on the transfer
// thread when there is an observer.
int Copy(const char* address, Transfer& t, Outcome& out) {
  using namespace web_texts;
  inet::HINTERNET session;
  {
    std::lock_guard<std::mutex> lock(t.mutex);
    session = t.session;
  }
  inet::HINTERNET url = inet::InternetOpenUrlA(session, address, nullptr, 0, kUrlFlags, 0);
  if (!url) {
    const win::DWORD error = win::GetLastError();
    return t.Stopped() ? out.Fail(kCancelled, -8) : out.Fail(kCannotOpenUrl, -4, error);
  }
  {
    std::lock_guard<std::mutex> lock(t.mutex);
    if (t.stopped) {
      inet::InternetCloseHandle(url);  // opened just as the caller closed the session
      return out.Fail(kCancelled, -8);
    }
    t.url = url;
    t.total = AnnouncedLength(url);
  }

  char buffer[kBufferSize];
  for (;;) {
    inet::DWORD read = 0;
    // A read that fails (a connection cut short of the announced length, a server that stopped sending) leaves
    // part of the file: that is a failed download, never one that callers may take for the whole file.
    if (!inet::InternetReadFile(url, buffer, kBufferSize, &read)) {
      const win::DWORD error = win::GetLastError();
      return t.Stopped() ? out.Fail(kCancelled, -8) : out.Fail(kCannotRead, -7, error);
    }
    if (read == 0) break;
    win::DWORD written = 0;
    if (!win::WriteFile(t.file, buffer, read, &written, nullptr)) return out.Fail(kCannotWrite, -5, win::GetLastError());
    if (written != read) return out.Fail(kCannotWrite, -6, win::GetLastError());
    std::lock_guard<std::mutex> lock(t.mutex);
    t.bytes += read;
  }
  return 1;
}

// Runs Copy on a thread of its own and watches it from the calling thread. The thread is ended and joined
// on every way out, an exception from the observer or a dispatched message included.
class ObservedCopy {
 public:
  ObservedCopy(const char* address, Transfer& t, Outcome& out) : transfer_(t) {
    worker_ = std::thread([address, &t, &out] {
      try {
        Copy(address, t, out);
      } catch (...) {
        out.Fail(nullptr, -100);
      }
      std::lock_guard<std::mutex> lock(t.mutex);
      t.finished = true;
      t.changed.notify_all();
    });
  }
  ~ObservedCopy() {
    if (worker_.joinable()) Stop();
  }
  ObservedCopy(const ObservedCopy&) = delete;
  ObservedCopy& operator=(const ObservedCopy&) = delete;

  // False when the observer stopped the transfer.
  bool Watch(DownloadObserver& observer) {
    Clock::time_point nextUpdate = Clock::now();
    long long reported = -1;
    for (;;) {
      support::DispatchPendingMessages();
      std::unique_lock<std::mutex> lock(transfer_.mutex);
      if (transfer_.finished) break;
      const Clock::time_point now = Clock::now();
      if (now >= nextUpdate) {
        const long long bytes = transfer_.bytes, total = transfer_.total;
        lock.unlock();
        reported = bytes;
        if (!observer.Progress(bytes, total)) {
          Stop();
          return false;
        }
        nextUpdate = now + kObserverInterval;
        continue;
      }
      transfer_.changed.wait_until(lock, std::min(nextUpdate, now + kMessageInterval),
                                   [this] { return transfer_.finished; });
    }
    worker_.join();
    if (transfer_.bytes != reported) observer.Progress(transfer_.bytes, transfer_.total);
    return true;
  }

 private:
  // Ends the transfer at once: closing its handles makes the call it waits in fail.
  void Stop() {
    inet::HINTERNET url, session;
    {
      std::lock_guard<std::mutex> lock(transfer_.mutex);
      transfer_.stopped = true;
      url = transfer_.url;
      session = transfer_.session;
      transfer_.url = transfer_.session = nullptr;
    }
    if (url) inet::InternetCloseHandle(url);
    if (session) inet::InternetCloseHandle(session);
    worker_.join();
  }

  Transfer& transfer_;
  std::thread worker_;
};

std::string TimeoutText(win::DWORD ms) {
  if (ms % 1000 == 0) return std::to_string(ms / 1000) + " s";
  return std::to_string(ms) + " ms";
}

// The reason of a failure, when one is known, on a line before the failure's text.
void PrintReason(const char* url, const Transfer& t, const Outcome& out) {
  if ((out.result == -4 || out.result == -7) && out.error == inet::ERROR_INTERNET_TIMEOUT && t.receiveTimeoutMs > 0) {
    support::PrintToCommandLine(web_texts::kTimeoutFormat, support::kProductTitle, url,
                                TimeoutText(t.receiveTimeoutMs).c_str());
  } else if ((out.result == -5 || out.result == -6) && out.error != 0) {
    char text[512] = {};
    std::string line = win::FormatMessageA(out.error, text, sizeof text) > 0 ? text : "";
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (line.empty()) line = "System error " + std::to_string(out.error);
    support::PrintToCommandLine(web_texts::kSystemErrorFormat, support::kProductTitle, line.c_str());
  }
}

}  // namespace

int DownloadFile(const char* url, const char* filePath) { return DownloadFile(url, filePath, nullptr); }

int DownloadFile(const char* url, const char* filePath, DownloadObserver* observer) {
  try {
    Transfer transfer;
    Outcome out;
    {
      // Closes the handles on every way out, an exception included; a clean close is checked below.
      struct Closer {
        Transfer& t;
        ~Closer() {
          win::DWORD ignored = 0;
          t.Close(&ignored);
        }
      } closer{transfer};
      if (Prepare(url, filePath, transfer, out) == 1) {
        if (observer == nullptr) {
          Copy(url, transfer, out);
        } else {
          ObservedCopy copy(url, transfer, out);
          // A transfer that ended just as the user stopped it is stopped all the same: the user asked.
          if (!copy.Watch(*observer) && out.result == 1) out.Fail(web_texts::kCancelled, -8);
        }
      }
      win::DWORD closeError = 0;
      if (!transfer.Close(&closeError) && !out.failure && out.result == 1)
        out.Fail(web_texts::kCannotWrite, -5, closeError);
    }
    if (out.result == -100) throw out.result;
    if (out.failure) {
      PrintReason(url, transfer, out);
      support::PrintToCommandLine(web_texts::kDownloadErrorFormat, support::kProductTitle, out.failure);
    }
    return out.result;
  } catch (...) {
    support::PrintToCommandLine(web_texts::kDownloadOtherErrorFormat, support::kProductTitle);
    return -100;
  }
}
