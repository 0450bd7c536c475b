// The Internet port on Win32: WinINet does the transfers. The port's own promises are kept in front of it:
// only http, https and ftp addresses; handles of this port only, of the right kind; the receive time-out
// setting; a transfer that ends before its announced length fails instead of passing as complete; and the
// connected-state switch for tests.
#include "platform/inet.h"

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
};

std::mutex& LiveLock() {
  static std::mutex lock;
  return lock;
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

// The handle of this port that `handle` is, of the kind asked for; null (ERROR_INVALID_HANDLE) for anything else.
Handle* Find(HINTERNET handle, bool isFile) {
  std::lock_guard<std::mutex> guard(LiveLock());
  auto* candidate = static_cast<Handle*>(handle);
  if (Live().count(candidate) == 0 || candidate->isFile != isFile) {
    ::SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return candidate;
}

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

bool AllowedScheme(const char* url) {
  return StartsWithIgnoringCase(url, "http://") || StartsWithIgnoringCase(url, "https://") ||
         StartsWithIgnoringCase(url, "ftp://");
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
  Handle* owner = Find(session, false);
  if (owner == nullptr) return nullptr;
  if (url == nullptr || !AllowedScheme(url)) {
    ::SetLastError(ERROR_INTERNET_UNRECOGNIZED_SCHEME);
    return nullptr;
  }
  ::HINTERNET native = ::InternetOpenUrlA(owner->native, url, headers, headersLength, flags, context);
  if (native == nullptr) return nullptr;
  return Register(new Handle{true, native, AnnouncedLength(native, url)});
}

BOOL InternetReadFile(HINTERNET file, void* buffer, DWORD toRead, DWORD* read) {
  if (read != nullptr) *read = 0;
  Handle* handle = Find(file, true);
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
  ::InternetCloseHandle(found->native);
  delete found;
  return TRUE;
}

}  // namespace inet
