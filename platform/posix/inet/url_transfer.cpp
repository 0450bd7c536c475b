// InternetOpenUrlA and InternetReadFile: a curl transfer on a worker thread, pulled by the caller.
#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "inet_handles.h"
#include "platform/win/error.h"

#define INET_API __attribute__((visibility("default")))

namespace inet::posix {
namespace {

constexpr char kAllowedSchemes[] = "http,https,ftp";
// A redirect never leaves http: no anonymous ftp login, no other scheme, wherever a server points.
constexpr char kRedirectSchemes[] = "http,https";
constexpr long kConnectTimeoutSeconds = 60;
constexpr long kMaxRedirects = 10;

using Clock = std::chrono::steady_clock;

// Runs on the worker. Waits while the caller has enough unread; gives up (0: curl ends the transfer)
// when the handle is being closed.
std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto* t = static_cast<UrlTransfer*>(user);
  const std::size_t bytes = size * count;
  std::unique_lock<std::mutex> lock(t->mutex);
  t->changed.wait(lock, [t] { return t->closing || t->Available() < UrlTransfer::kMaxPending; });
  if (t->closing) return 0;
  if (t->head > 0 && t->head >= t->pending.size() / 2) {  // drop what was read once it is the larger part
    t->pending.erase(t->pending.begin(), t->pending.begin() + static_cast<std::ptrdiff_t>(t->head));
    t->head = 0;
  }
  t->pending.insert(t->pending.end(), data, data + bytes);
  if (bytes > 0) t->responseBegun = true;
  t->lastActivity = Clock::now();
  t->changed.notify_all();
  return bytes;
}

// Header lines arrive one by one; a block ends with an empty line. A block that is not a redirect that
// curl will follow is the final response: from then on the response has begun.
std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
  auto* t = static_cast<UrlTransfer*>(user);
  const std::size_t bytes = size * count;
  std::string line(data, bytes);
  std::lock_guard<std::mutex> lock(t->mutex);
  t->lastActivity = Clock::now();
  if (line.rfind("HTTP/", 0) == 0) {
    auto space = line.find(' ');
    t->lastStatus = space == std::string::npos ? 0 : std::atoi(line.c_str() + space + 1);
    t->blockLength = -1;
  } else if (line.size() > 15 && strncasecmp(line.c_str(), "Content-Length:", 15) == 0) {
    char* end = nullptr;
    const long long length = std::strtoll(line.c_str() + 15, &end, 10);
    if (end != line.c_str() + 15 && length >= 0) t->blockLength = length;
  } else if (line == "\r\n" || line == "\n") {
    const bool followedRedirect = t->lastStatus >= 300 && t->lastStatus < 400 && t->lastStatus != 304;
    const bool interim = t->lastStatus >= 100 && t->lastStatus < 200;
    if (!followedRedirect && !interim) {
      t->announced = t->blockLength;
      t->responseBegun = true;
      t->changed.notify_all();
    }
  }
  return bytes;
}

// Called by curl on the worker several times a second, also while connecting: ends the transfer when
// the handle is closed or nothing has arrived for the receive time-out. Waiting for the caller to read
// is not a stall.
// True when the transfer is to end: the handle is being closed or nothing arrived for the receive time-out.
// The lock is held.
bool ShouldEnd(UrlTransfer* t) {
  if (t->closing) return true;
  if (t->Available() == 0 && Clock::now() - t->lastActivity > t->receiveTimeout) {
    t->timedOut = true;
    return true;
  }
  return false;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* t = static_cast<UrlTransfer*>(user);
  std::lock_guard<std::mutex> lock(t->mutex);
  return ShouldEnd(t) ? 1 : 0;
}

// curl's multi interface, so that Cancel can wake the wait for the network (curl_multi_wakeup) and a close
// ends the transfer at once.
constexpr int kPollMs = 100;

CURLcode Perform(UrlTransfer* t) {
  if (curl_multi_add_handle(t->multi, t->easy) != CURLM_OK) return CURLE_FAILED_INIT;
  CURLcode code = CURLE_OK;
  for (;;) {
    int running = 0;
    if (curl_multi_perform(t->multi, &running) != CURLM_OK) {
      code = CURLE_FAILED_INIT;
      break;
    }
    if (running == 0) {
      int left = 0;
      code = CURLE_GOT_NOTHING;
      while (CURLMsg* message = curl_multi_info_read(t->multi, &left))
        if (message->msg == CURLMSG_DONE) code = message->data.result;
      break;
    }
    {
      std::lock_guard<std::mutex> lock(t->mutex);
      if (ShouldEnd(t)) {
        code = CURLE_ABORTED_BY_CALLBACK;
        break;
      }
    }
    curl_multi_poll(t->multi, nullptr, 0, kPollMs, nullptr);
  }
  curl_multi_remove_handle(t->multi, t->easy);
  return code;
}

void Run(UrlTransfer* t) {
  const CURLcode code = Perform(t);
  std::lock_guard<std::mutex> lock(t->mutex);
  t->result = t->timedOut ? CURLE_OPERATION_TIMEDOUT : code;
  t->done = true;
  t->changed.notify_all();
}

// The last error of a transfer that failed; the lock is held.
DWORD FailureCode(const UrlTransfer* t) {
  if (t->closing) return ERROR_INTERNET_OPERATION_CANCELLED;
  if (t->timedOut || t->result == CURLE_OPERATION_TIMEDOUT) return ERROR_INTERNET_TIMEOUT;
  if (t->result == CURLE_UNSUPPORTED_PROTOCOL) return ERROR_INTERNET_UNRECOGNIZED_SCHEME;
  if (!t->responseBegun) return ERROR_INTERNET_CANNOT_CONNECT;
  return ERROR_INTERNET_CONNECTION_RESET;
}

curl_slist* ParseHeaders(const char* headers, DWORD length) {
  if (!headers) return nullptr;
  std::string text = length == static_cast<DWORD>(-1) ? std::string(headers) : std::string(headers, length);
  curl_slist* list = nullptr;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty()) list = curl_slist_append(list, line.c_str());
    start = end + 2;
  }
  return list;
}

void ApplySession(CURL* easy, const Session& s) {
  if (s.hasAgent) curl_easy_setopt(easy, CURLOPT_USERAGENT, s.agent.c_str());
  if (s.accessType == INTERNET_OPEN_TYPE_DIRECT) {
    curl_easy_setopt(easy, CURLOPT_PROXY, "");
  } else if (s.accessType == INTERNET_OPEN_TYPE_PROXY) {
    curl_easy_setopt(easy, CURLOPT_PROXY, s.proxy.c_str());
    if (!s.proxyBypass.empty()) curl_easy_setopt(easy, CURLOPT_NOPROXY, s.proxyBypass.c_str());
  }
  // INTERNET_OPEN_TYPE_PRECONFIG: curl reads the proxy environment variables itself.
}

}  // namespace

void UrlTransfer::Cancel() {
  {
    std::lock_guard<std::mutex> lock(mutex);
    closing = true;
  }
  changed.notify_all();
  if (multi) curl_multi_wakeup(multi);
}

UrlTransfer::~UrlTransfer() {
  if (worker.joinable()) {
    Cancel();
    worker.join();
  }
  if (easy) curl_easy_cleanup(easy);
  if (multi) curl_multi_cleanup(multi);
  if (headers) curl_slist_free_all(headers);
}

}  // namespace inet::posix

namespace inet {

INET_API HINTERNET InternetOpenUrlA(HINTERNET session, const char* url, const char* headers,
                                    DWORD headersLength, DWORD flags, DWORD_PTR /*context*/) {
  using namespace posix;
  HeldSession s(session);
  if (!s) {
    win::SetLastError(win::ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if (!url || !*url) {
    win::SetLastError(ERROR_INTERNET_UNRECOGNIZED_SCHEME);
    return nullptr;
  }

  auto* t = new UrlTransfer();
  t->easy = curl_easy_init();
  t->multi = curl_multi_init();
  if (!t->easy || !t->multi) {
    delete t;
    win::SetLastError(win::ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  CURL* e = t->easy;
  curl_easy_setopt(e, CURLOPT_URL, url);
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, kAllowedSchemes);
  curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, kRedirectSchemes);
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(e, CURLOPT_MAXREDIRS, kMaxRedirects);
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &OnBody);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, t);
  curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &OnHeader);
  curl_easy_setopt(e, CURLOPT_HEADERDATA, t);
  curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &OnProgress);
  curl_easy_setopt(e, CURLOPT_XFERINFODATA, t);
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorText);
  ApplySession(e, *s.get());

  t->headers = ParseHeaders(headers, headersLength);
  if (flags & INTERNET_FLAG_RELOAD) {
    t->headers = curl_slist_append(t->headers, "Cache-Control: no-cache");
    t->headers = curl_slist_append(t->headers, "Pragma: no-cache");
  }
  if (t->headers) curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);

  t->receiveTimeout = s->receiveTimeout;
  t->lastActivity = Clock::now();
  // Listed with the session before the worker starts, so that closing the session cancels the wait below.
  {
    std::lock_guard<std::mutex> lock(s->mutex);
    if (s->closing) t->closing = true;
    s->opening.push_back(t);
  }
  if (!t->closing) t->worker = std::thread(&Run, t);
  bool opened;
  DWORD failure = 0;
  {
    std::unique_lock<std::mutex> lock(t->mutex);
    t->changed.wait(lock, [t] { return t->responseBegun || t->done || t->closing; });
    // A transfer that failed before any response (refused, unknown host, scheme not allowed, time-out)
    // is a failure to open. One that ended cleanly without a body (an empty file) opens fine.
    opened = !t->closing && (t->responseBegun || t->result == CURLE_OK);
    if (!opened) failure = FailureCode(t);
  }
  {
    std::lock_guard<std::mutex> lock(s->mutex);
    s->opening.erase(std::find(s->opening.begin(), s->opening.end(), t));
  }
  if (!opened) {
    delete t;
    win::SetLastError(failure);
    return nullptr;
  }
  Register(t);
  return t;
}

INET_API BOOL InternetReadFile(HINTERNET file, void* buffer, DWORD toRead, DWORD* read) {
  using namespace posix;
  if (read) *read = 0;
  HeldUrl t(file);
  if (!t || !read || (!buffer && toRead > 0)) {
    win::SetLastError(t ? win::ERROR_INVALID_PARAMETER : win::ERROR_INVALID_HANDLE);
    return 0;
  }
  if (toRead == 0) return 1;
  std::unique_lock<std::mutex> lock(t->mutex);
  t->changed.wait(lock, [&t] { return t->Available() > 0 || t->done || t->closing; });
  if (t->closing) {
    win::SetLastError(ERROR_INTERNET_OPERATION_CANCELLED);
    return 0;
  }
  if (t->Available() > 0) {
    const std::size_t n = std::min<std::size_t>(toRead, t->Available());
    std::memcpy(buffer, t->pending.data() + t->head, n);
    t->head += n;
    *read = static_cast<DWORD>(n);
    t->lastActivity = Clock::now();
    if (t->Available() < UrlTransfer::kMaxPending) t->changed.notify_all();
    return 1;
  }
  if (t->result == CURLE_OK) return 1;
  win::SetLastError(FailureCode(t.get()));
  return 0;
}

INET_API BOOL HttpQueryInfoA(HINTERNET request, DWORD infoLevel, void* buffer, DWORD* bufferLength,
                             DWORD* /*index*/) {
  using namespace posix;
  HeldUrl t(request);
  if (!t || !bufferLength || (infoLevel & ~HTTP_QUERY_FLAG_NUMBER) != HTTP_QUERY_CONTENT_LENGTH) {
    win::SetLastError(t ? win::ERROR_INVALID_PARAMETER : win::ERROR_INVALID_HANDLE);
    return 0;
  }
  long long announced;
  {
    std::lock_guard<std::mutex> lock(t->mutex);
    announced = t->announced;
  }
  if (announced < 0) {
    win::SetLastError(ERROR_HTTP_HEADER_NOT_FOUND);
    return 0;
  }
  if (infoLevel & HTTP_QUERY_FLAG_NUMBER) {
    if (!buffer || *bufferLength < sizeof(DWORD)) {
      *bufferLength = sizeof(DWORD);
      win::SetLastError(win::ERROR_INSUFFICIENT_BUFFER);
      return 0;
    }
    const DWORD value = static_cast<DWORD>(std::min<long long>(announced, 0xFFFFFFFFll));
    std::memcpy(buffer, &value, sizeof value);
    *bufferLength = sizeof value;
    return 1;
  }
  const std::string text = std::to_string(announced);
  if (!buffer || *bufferLength <= text.size()) {
    *bufferLength = static_cast<DWORD>(text.size() + 1);
    win::SetLastError(win::ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  *bufferLength = static_cast<DWORD>(text.size());
  return 1;
}

INET_API BOOL InternetQueryOptionA(HINTERNET handle, DWORD option, void* buffer, DWORD* bufferLength) {
  using namespace posix;
  std::chrono::milliseconds timeout{0};
  if (HeldSession s(handle); s) {
    timeout = s->receiveTimeout;
  } else if (HeldUrl t(handle); t) {
    timeout = t->receiveTimeout;
  } else {
    win::SetLastError(win::ERROR_INVALID_HANDLE);
    return 0;
  }
  if (option != INTERNET_OPTION_RECEIVE_TIMEOUT || !bufferLength) {
    win::SetLastError(win::ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (!buffer || *bufferLength < sizeof(DWORD)) {
    *bufferLength = sizeof(DWORD);
    win::SetLastError(win::ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  const DWORD value = static_cast<DWORD>(timeout.count());
  std::memcpy(buffer, &value, sizeof value);
  *bufferLength = sizeof value;
  return 1;
}

}  // namespace inet
