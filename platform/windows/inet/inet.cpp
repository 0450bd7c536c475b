// The Internet port on Win32: WinINet does the transfers. The port's own promises are kept in front of it:
// only http, https and ftp addresses, redirects only to http and https; handles of this port only, of the right kind; the receive time-out
// setting; a transfer that ends before its announced length fails instead of passing as complete; and the
// connected-state switch for tests.
#include "platform/inet.h"

#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <string>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <wininet.h>

namespace inet {
namespace {

constexpr DWORD kDefaultTimeoutMs = 60000;

struct Handle {
  bool isFile = false;
  ::HINTERNET native = nullptr;
  long long announced = -1;  // Content-Length of an http(s) response, -1 when none was given
  long long delivered = 0;
  int users = 0;  // calls using the handle (LiveLock): a close from another thread waits for them to leave
};

std::mutex& LiveLock() {
  static std::mutex lock;
  return lock;
}

std::condition_variable& Released() {
  static std::condition_variable released;
  return released;
}

std::set<Handle*>& Live() {
  static std::set<Handle*> live;
  return live;
}

Handle* Register(Handle* handle) {
  std::lock_guard<std::mutex> guard(LiveLock());
  Live().insert(handle);
  return handle;
}

// The handle of this port that `handle` is, of the kind asked for, held for the call; null
// (ERROR_INVALID_HANDLE) for anything else.
class Held {
 public:
  Held(HINTERNET handle, bool isFile) {
    std::lock_guard<std::mutex> guard(LiveLock());
    auto* candidate = static_cast<Handle*>(handle);
    if (Live().count(candidate) == 0 || candidate->isFile != isFile) {
      ::SetLastError(ERROR_INVALID_HANDLE);
      return;
    }
    ++candidate->users;
    handle_ = candidate;
  }
  ~Held() {
    if (handle_ == nullptr) return;
    std::lock_guard<std::mutex> guard(LiveLock());
    --handle_->users;
    Released().notify_all();
  }
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
  Handle* get() const { return handle_; }

 private:
  Handle* handle_ = nullptr;
};

// BRONDEL_INET_CONNECTED=0 or =1 overrides what the system says; anything else is ignored.
int ForcedState() {
  const char* text = std::getenv("BRONDEL_INET_CONNECTED");
  if (text && std::strcmp(text, "0") == 0) return 0;
  if (text && std::strcmp(text, "1") == 0) return 1;
  return -1;
}

DWORD ReceiveTimeoutMs() {
  const char* text = std::getenv("BRONDEL_INET_RECEIVE_TIMEOUT_MS");
  if (text != nullptr && *text != '\0') {
    char* end = nullptr;
    const unsigned long value = std::strtoul(text, &end, 10);
    if (*end == '\0' && value > 0) return static_cast<DWORD>(value);
  }
  return kDefaultTimeoutMs;
}

bool StartsWithIgnoringCase(const char* text, const char* prefix) {
  return ::_strnicmp(text, prefix, std::strlen(prefix)) == 0;
}

bool HttpScheme(const char* url) {
  return StartsWithIgnoringCase(url, "http://") || StartsWithIgnoringCase(url, "https://");
}

bool AllowedScheme(const char* url) { return HttpScheme(url) || StartsWithIgnoringCase(url, "ftp://"); }

// The address a request ended at after WinINet followed the redirects; "" when it cannot tell.
std::string FinalAddress(::HINTERNET request) {
  ::DWORD size = 0;
  ::InternetQueryOptionA(request, INTERNET_OPTION_URL, nullptr, &size);
  if (size == 0) return std::string();
  std::string text(size, '\0');
  if (!::InternetQueryOptionA(request, INTERNET_OPTION_URL, &text[0], &size)) return std::string();
  text.resize(std::strlen(text.c_str()));
  return text;
}

long long AnnouncedLength(::HINTERNET request, const char* url) {
  if (!StartsWithIgnoringCase(url, "http")) return -1;
  char text[32] = "";
  ::DWORD size = sizeof text;
  if (!::HttpQueryInfoA(request, HTTP_QUERY_CONTENT_LENGTH, text, &size, nullptr)) return -1;
  char* end = nullptr;
  const long long length = std::strtoll(text, &end, 10);
  return end != text && length >= 0 ? length : -1;
}

}  // namespace

BOOL InternetGetConnectedState(DWORD* flags, DWORD reserved) {
  const int forced = ForcedState();
  if (forced >= 0) {
    if (flags) *flags = forced == 1 ? INTERNET_CONNECTION_LAN : INTERNET_CONNECTION_OFFLINE;
    return forced;
  }
  ::DWORD nativeFlags = 0;
  const BOOL connected = ::InternetGetConnectedState(&nativeFlags, reserved);
  if (flags) *flags = nativeFlags;
  return connected;
}

HINTERNET InternetOpenA(const char* agent, DWORD accessType, const char* proxy, const char* proxyBypass,
                        DWORD flags) {
  if (accessType != INTERNET_OPEN_TYPE_PRECONFIG && accessType != INTERNET_OPEN_TYPE_DIRECT &&
      accessType != INTERNET_OPEN_TYPE_PROXY) {
    ::SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  ::HINTERNET native = ::InternetOpenA(agent, accessType, proxy, proxyBypass, flags);
  if (native == nullptr) return nullptr;
  ::DWORD receive = ReceiveTimeoutMs(), connect = kDefaultTimeoutMs;
  ::InternetSetOptionA(native, INTERNET_OPTION_RECEIVE_TIMEOUT, &receive, sizeof receive);
  ::InternetSetOptionA(native, INTERNET_OPTION_CONNECT_TIMEOUT, &connect, sizeof connect);
  return Register(new Handle{false, native});
}

HINTERNET InternetOpenUrlA(HINTERNET session, const char* url, const char* headers, DWORD headersLength,
                           DWORD flags, DWORD_PTR context) {
  Held held(session, false);
  Handle* owner = held.get();
  if (owner == nullptr) return nullptr;
  if (url == nullptr || !AllowedScheme(url)) {
    ::SetLastError(ERROR_INTERNET_UNRECOGNIZED_SCHEME);
    return nullptr;
  }
  ::HINTERNET native = ::InternetOpenUrlA(owner->native, url, headers, headersLength, flags, context);
  if (native == nullptr) return nullptr;
  // A redirect never leaves http: the address the request ended at is http(s) like the one asked for.
  if (HttpScheme(url) && !HttpScheme(FinalAddress(native).c_str())) {
    ::InternetCloseHandle(native);
    ::SetLastError(ERROR_INTERNET_UNRECOGNIZED_SCHEME);
    return nullptr;
  }
  return Register(new Handle{true, native, AnnouncedLength(native, url)});
}

BOOL InternetReadFile(HINTERNET file, void* buffer, DWORD toRead, DWORD* read) {
  if (read != nullptr) *read = 0;
  Held held(file, true);
  Handle* handle = held.get();
  if (handle == nullptr) return FALSE;
  ::DWORD count = 0;
  if (!::InternetReadFile(handle->native, buffer, toRead, &count)) return FALSE;
  if (read != nullptr) *read = count;
  handle->delivered += count;
  if (count == 0 && toRead > 0 && handle->announced >= 0 && handle->delivered < handle->announced) {
    // The connection ended before the length the server announced: the resource is not complete.
    ::SetLastError(ERROR_INTERNET_CONNECTION_RESET);
    return FALSE;
  }
  return TRUE;
}

BOOL HttpQueryInfoA(HINTERNET request, DWORD infoLevel, void* buffer, DWORD* bufferLength, DWORD* index) {
  Held held(request, true);
  if (held.get() == nullptr) return FALSE;
  ::DWORD length = bufferLength != nullptr ? *bufferLength : 0;
  ::DWORD at = index != nullptr ? *index : 0;
  const BOOL done = ::HttpQueryInfoA(held.get()->native, infoLevel, buffer, &length, index != nullptr ? &at : nullptr);
  if (bufferLength != nullptr) *bufferLength = length;
  if (index != nullptr) *index = at;
  return done;
}

BOOL InternetQueryOptionA(HINTERNET handle, DWORD option, void* buffer, DWORD* bufferLength) {
  Held session(handle, false);
  if (session.get() == nullptr) {
    Held file(handle, true);
    if (file.get() == nullptr) return FALSE;
  }
  if (option != INTERNET_OPTION_RECEIVE_TIMEOUT || bufferLength == nullptr) {
    ::SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (buffer == nullptr || *bufferLength < sizeof(::DWORD)) {
    *bufferLength = sizeof(::DWORD);
    ::SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  // The port's own setting: Wine reads the session's option back as 0.
  const ::DWORD value = ReceiveTimeoutMs();
  std::memcpy(buffer, &value, sizeof value);
  *bufferLength = sizeof value;
  return TRUE;
}

BOOL InternetCloseHandle(HINTERNET handle) {
  Handle* found = nullptr;
  {
    std::lock_guard<std::mutex> guard(LiveLock());
    auto* candidate = static_cast<Handle*>(handle);
    if (Live().erase(candidate) == 1) found = candidate;
  }
  if (found == nullptr) {
    ::SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // Closing the system's handle ends a call another thread is waiting in; the port's handle goes once that
  // call has left.
  ::InternetCloseHandle(found->native);
  {
    std::unique_lock<std::mutex> guard(LiveLock());
    Released().wait(guard, [found] { return found->users == 0; });
  }
  delete found;
  return TRUE;
}

}  // namespace inet
