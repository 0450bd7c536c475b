// DownloadFile: one address into one file through the Internet port, a 1024-byte block at a time.
#include "platform/inet.h"
#include "platform/win/files.h"
#include "support/caught_exception.h"
#include "support/diagnostics.h"
#include "web/web_access.h"
#include "web_texts.h"

namespace {

constexpr win::DWORD kBufferSize = 1024;
constexpr inet::DWORD kUrlFlags = inet::INTERNET_FLAG_RELOAD | inet::INTERNET_FLAG_NO_CACHE_WRITE | inet::INTERNET_FLAG_NO_UI;
static_assert(kUrlFlags == 0x84000200u, "reload, no cache write, no user interface");

// The handles of one download, closed in this order whatever happened: address, session, file.
struct DownloadHandles {
  inet::HINTERNET url = nullptr;
  inet::HINTERNET session = nullptr;
  win::HANDLE file = win::INVALID_HANDLE_VALUE;
  ~DownloadHandles() { Close(); }
  // False when closing the file failed: written data that reached the disk only then did not arrive whole.
  bool Close() {
    if (url) inet::InternetCloseHandle(url);
    if (session) inet::InternetCloseHandle(session);
    url = session = nullptr;
    if (file == win::INVALID_HANDLE_VALUE) return true;
    const bool closed = win::CloseHandle(file) != 0;
    file = win::INVALID_HANDLE_VALUE;
    return closed;
  }
};

int Fail(const char** failure, const char* text, int code) {
  *failure = text;
  return code;
}

// The steps; a failure sets *failure to its text and returns its code.
int Download(const char* url, const char* filePath, DownloadHandles& h, const char** failure) {
  using namespace web_texts;
  if (!url) return Fail(failure, kUrlNull, -1);
  if (!filePath) return Fail(failure, kSaveFileNameNull, -1);

  h.file = win::CreateFileA(filePath, win::GENERIC_WRITE, 0, nullptr, win::CREATE_ALWAYS,
                            win::FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h.file == win::INVALID_HANDLE_VALUE) return Fail(failure, kCannotCreateFile, -1);

  inet::DWORD connection = 0;
  if (!inet::InternetGetConnectedState(&connection, 0)) return Fail(failure, kNoConnection, -2);

  h.session = inet::InternetOpenA(kAgent, inet::INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
  if (!h.session) return Fail(failure, kCannotOpenSession, -3);

  h.url = inet::InternetOpenUrlA(h.session, url, nullptr, 0, kUrlFlags, 0);
  if (!h.url) return Fail(failure, kCannotOpenUrl, -4);

  char buffer[kBufferSize];
  for (;;) {
    inet::DWORD read = 0;
    // A read that fails (a connection cut short of the announced length, a server that stopped sending) leaves
    // part of the file: that is a failed download, never one that callers may take for the whole file.
    if (!inet::InternetReadFile(h.url, buffer, kBufferSize, &read)) return Fail(failure, kCannotRead, -7);
    if (read == 0) break;
    win::DWORD written = 0;
    if (!win::WriteFile(h.file, buffer, read, &written, nullptr)) return Fail(failure, kCannotWrite, -5);
    if (written != read) return Fail(failure, kCannotWrite, -6);
  }
  return 1;
}

}  // namespace

int DownloadFile(const char* url, const char* filePath) {
  try {
    DownloadHandles handles;
    const char* failure = nullptr;
    int result = Download(url, filePath, handles, &failure);
    if (!handles.Close() && !failure) result = Fail(&failure, web_texts::kCannotWrite, -5);
    if (failure) support::PrintToCommandLine(web_texts::kDownloadErrorFormat, support::kProductTitle, failure);
    return result;
  } catch (...) {
    support::PrintToCommandLine(web_texts::kDownloadOtherErrorFormat, support::kProductTitle);
    return -100;
  }
}
