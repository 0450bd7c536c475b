// The Internet port on Win32: WinINet does the transfers. The port's own promises are kept in front of it:
// only http, https and ftp addresses, redirects only to http and https; handles of this port only, of the
// right kind; the receive time-out setting; a close from another thread that ends the waiting call at once; a
// transfer that ends before its announced length fails instead of passing as complete; and the
// connected-state switch for tests.
#include "platform/inet.h"

#include "fault_points.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <wininet.h>

namespace inet {
namespace {

constexpr DWORD kDefaultTimeoutMs = 60000;

struct Worker;

struct Handle {
  bool isFile = false;
  ::HINTERNET native = nullptr;
  long long announced = -1;  // Content-Length of an http(s) response, -1 when none was given
  long long delivered = 0;
  int users = 0;  // calls using the handle (LiveLock): a close from another thread waits for them to leave
  bool closed = false;  // InternetCloseHandle has taken it (LiveLock): a call waiting on it gives up
  std::shared_ptr<Worker> worker = nullptr;  // an address handle's system calls that wait (below)
  ::DWORD receiveTimeoutMs = 0;  // the session's receive time-out, which its address handles take on
};

// Never destroyed: an opening given up (below) may still end while the process exits.
std::mutex& LiveLock() {
  static auto* lock = new std::mutex;
  return *lock;
}

std::condition_variable& Released() {
  static auto* released = new std::condition_variable;
  return *released;
}

std::set<Handle*>& Live() {
  static auto* live = new std::set<Handle*>;
  return *live;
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

// True for a Location naming a scheme other than http(s). WinINet does not follow such a redirect: it hands
// out the redirect response itself, which the port refuses as it refuses the redirect.
bool LeavesHttp(const std::string& location) {
  std::size_t i = 0;
  while (i < location.size() && (std::isalnum(static_cast<unsigned char>(location[i])) || location[i] == '+' ||
                                 location[i] == '-' || location[i] == '.'))
    ++i;
  const bool hasScheme = i > 0 && i < location.size() && location[i] == ':' &&
                         std::isalpha(static_cast<unsigned char>(location[0]));
  return hasScheme && !HttpScheme(location.c_str());
}

// True when the request ended at a redirect that was not followed because it leaves http(s).
bool UnfollowedRedirectOutOfHttp(::HINTERNET request) {
  ::DWORD status = 0, size = sizeof status;
  if (!::HttpQueryInfoA(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr))
    return false;
  if (status < 300 || status > 399) return false;
  char location[2048] = "";
  size = sizeof location;
  // A location too long to read is refused too: it cannot be shown to stay within http.
  if (!::HttpQueryInfoA(request, HTTP_QUERY_LOCATION, location, &size, nullptr))
    return ::GetLastError() == ERROR_INSUFFICIENT_BUFFER;
  return LeavesHttp(location);
}

// The system's calls that wait for the server (InternetOpenUrlA, then fetching the body) of one address run on
// a thread of its own, so that the port's call can give up as soon as its handle (or, while opening, its
// session) is closed from another thread: WinINet under Wine goes on waiting for the server when the handle
// is closed. The worker fetches what has arrived, up to a chunk, into its own buffer and the port's reads are
// served from there: a read given up never writes into the caller's buffer, and the threads meet once a chunk
// rather than once a read. Everything but `chunk` is guarded by LiveLock; `chunk` is the worker's while
// `fetching`, the port's otherwise.
constexpr ::DWORD kChunk = 64 * 1024;

struct Worker {
  bool opened = false;  // the system's InternetOpenUrlA has returned
  ::HINTERNET native = nullptr;
  ::DWORD error = 0;
  bool fetching = false;  // the port asked for more and the worker is getting it
  bool ended = false;     // the body has ended (nothing more is there)
  bool failed = false;    // fetching failed with `error`
  ::DWORD held = 0;       // bytes of `chunk` not yet handed out, from `offset`
  ::DWORD offset = 0;
  bool quit = false;        // nobody will ask more: end, closing `native` unless the port closes it
  bool portClosed = false;  // the port closes `native` (and so ends a call the worker may be in)
  std::vector<char> chunk = std::vector<char>(kChunk);
};

// Waits until some of the body is there (or it ended), then takes what is there, at most a chunk.
bool Fetch(::HINTERNET native, std::vector<char>& chunk, ::DWORD* count) {
  ::DWORD available = 0;
  *count = 0;
  if (!::InternetQueryDataAvailable(native, &available, 0, 0)) return false;
  if (available == 0) return true;
  return ::InternetReadFile(native, chunk.data(), std::min<::DWORD>(available, kChunk), count) != FALSE;
}

void RunWorker(const std::shared_ptr<Worker>& w, ::HINTERNET session, const std::string& url, bool hasHeaders,
               const std::string& headers, ::DWORD flags, ::DWORD_PTR context) {
  ::HINTERNET native = ::InternetOpenUrlA(session, url.c_str(), hasHeaders ? headers.c_str() : nullptr,
                                          static_cast<::DWORD>(headers.size()), flags, context);
  const ::DWORD error = ::GetLastError();
  std::unique_lock<std::mutex> lock(LiveLock());
  w->opened = true;
  w->native = native;
  w->error = error;
  Released().notify_all();
  if (native == nullptr) return;
  for (;;) {
    Released().wait(lock, [&] { return w->quit || w->fetching; });
    if (w->quit) break;
    lock.unlock();
    ::DWORD count = 0;
    const bool ok = Fetch(native, w->chunk, &count);
    const ::DWORD fetchError = ok ? 0 : ::GetLastError();
    lock.lock();
    w->fetching = false;
    w->held = count;
    w->offset = 0;
    w->ended = ok && count == 0;
    w->failed = !ok;
    w->error = fetchError;
    Released().notify_all();
  }
  const bool closeHere = !w->portClosed;
  lock.unlock();
  if (closeHere) ::InternetCloseHandle(native);
}

// Tells the worker to end (LiveLock held). With `portCloses` the port closes the system's handle itself, at
// once, ending a call the worker may be in; otherwise the worker closes what it opened.
void EndWorker(Worker& w, bool portCloses) {
  w.quit = true;
  w.portClosed = portCloses;
  Released().notify_all();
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
  if (const std::optional<bool> switched = faults::ConnectedStateSwitch()) {
    if (flags) *flags = *switched ? INTERNET_CONNECTION_LAN : INTERNET_CONNECTION_OFFLINE;
    return *switched ? TRUE : FALSE;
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
  Handle* session = new Handle{false, native};
  session->receiveTimeoutMs = receive;
  return Register(session);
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
  auto worker = std::make_shared<Worker>();
  const bool hasHeaders = headers != nullptr;
  std::string extra;
  if (hasHeaders)
    extra = headersLength == static_cast<DWORD>(-1) ? std::string(headers) : std::string(headers, headersLength);
  std::thread(RunWorker, worker, owner->native, std::string(url), hasHeaders, extra, flags, context).detach();
  ::HINTERNET native;
  {
    // The system's own time-outs are set, but Wine's WinINet can wait past them for a server that stopped
    // sending: the port keeps its promise itself (connecting, then no bytes for the receive time-out).
    std::unique_lock<std::mutex> lock(LiveLock());
    Released().wait_for(lock, std::chrono::milliseconds(std::uint64_t{kDefaultTimeoutMs} + owner->receiveTimeoutMs),
                        [&] { return worker->opened || owner->closed; });
    if (!worker->opened) {
      EndWorker(*worker, false);  // the worker closes what it opens
      ::SetLastError(owner->closed ? ERROR_INTERNET_OPERATION_CANCELLED : ERROR_INTERNET_TIMEOUT);
      return nullptr;
    }
    native = worker->native;
    if (native == nullptr) {
      ::SetLastError(worker->error);
      return nullptr;
    }
  }
  // A redirect never leaves http: the address the request ended at is http(s) like the one asked for, and it
  // is no redirect elsewhere left unfollowed.
  if (HttpScheme(url) && (!HttpScheme(FinalAddress(native).c_str()) || UnfollowedRedirectOutOfHttp(native))) {
    {
      std::lock_guard<std::mutex> guard(LiveLock());
      EndWorker(*worker, true);
    }
    ::InternetCloseHandle(native);
    ::SetLastError(ERROR_INTERNET_UNRECOGNIZED_SCHEME);
    return nullptr;
  }
  Handle* handle = new Handle{true, native, AnnouncedLength(native, url)};
  handle->worker = worker;
  handle->receiveTimeoutMs = owner->receiveTimeoutMs;
  return Register(handle);
}

BOOL InternetReadFile(HINTERNET file, void* buffer, DWORD toRead, DWORD* read) {
  if (read != nullptr) *read = 0;
  Held held(file, true);
  Handle* handle = held.get();
  if (handle == nullptr) return FALSE;
  Worker& w = *handle->worker;
  ::DWORD count = 0;
  {
    std::unique_lock<std::mutex> lock(LiveLock());
    if (w.held == 0 && !w.ended && !w.failed && toRead > 0) {
      // A read given up after the receive time-out leaves the worker fetching: the next read waits for the same
      // bytes, and a close ends the system's call.
      w.fetching = true;
      Released().notify_all();
      Released().wait_for(lock, std::chrono::milliseconds(handle->receiveTimeoutMs),
                          [&] { return !w.fetching || handle->closed; });
      if (w.fetching) {
        ::SetLastError(handle->closed ? ERROR_INTERNET_OPERATION_CANCELLED : ERROR_INTERNET_TIMEOUT);
        return FALSE;
      }
    }
    if (w.held == 0 && w.failed) {
      ::SetLastError(w.error);
      return FALSE;
    }
    count = std::min<::DWORD>(toRead, w.held);
    if (count > 0) std::memcpy(buffer, w.chunk.data() + w.offset, count);
    w.offset += count;
    w.held -= count;
  }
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
  // Closing the system's handle ends a read another thread is waiting in; an opening in the session gives up
  // once it hears. The port's handle goes once every call has left.
  {
    std::lock_guard<std::mutex> guard(LiveLock());
    found->closed = true;
    if (found->worker) EndWorker(*found->worker, true);
  }
  Released().notify_all();
  ::InternetCloseHandle(found->native);
  {
    std::unique_lock<std::mutex> guard(LiveLock());
    Released().wait(guard, [found] { return found->users == 0; });
  }
  delete found;
  return TRUE;
}

}  // namespace inet
