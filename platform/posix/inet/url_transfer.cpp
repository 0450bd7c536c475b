// InternetOpenUrlA and InternetReadFile: a curl transfer on a worker thread, pulled by the caller.
#include <algorithm>
#include <cstring>
#include <string>

#include "inet_handles.h"

#define INET_API __attribute__((visibility("default")))

namespace inet::posix {
namespace {

constexpr char kAllowedSchemes[] = "http,https,ftp";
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
  } else if (line == "\r\n" || line == "\n") {
    const bool followedRedirect = t->lastStatus >= 300 && t->lastStatus < 400 && t->lastStatus != 304;
    const bool interim = t->lastStatus >= 100 && t->lastStatus < 200;
    if (!followedRedirect && !interim) {
      t->responseBegun = true;
      t->changed.notify_all();
    }
  }
  return bytes;
}

// Called by curl on the worker several times a second, also while connecting: ends the transfer when
// the handle is closed or nothing has arrived for the receive time-out. Waiting for the caller to read
// is not a stall.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* t = static_cast<UrlTransfer*>(user);
  std::lock_guard<std::mutex> lock(t->mutex);
  if (t->closing) return 1;
  if (t->Available() == 0 && Clock::now() - t->lastActivity > t->receiveTimeout) {
    t->timedOut = true;
    return 1;
  }
  return 0;
}

void Run(UrlTransfer* t) {
  const CURLcode code = curl_easy_perform(t->easy);
  std::lock_guard<std::mutex> lock(t->mutex);
  t->result = t->timedOut ? CURLE_OPERATION_TIMEDOUT : code;
  t->done = true;
  t->changed.notify_all();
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

UrlTransfer::~UrlTransfer() {
  if (worker.joinable()) {
    {
      std::lock_guard<std::mutex> lock(mutex);
      closing = true;
    }
    changed.notify_all();
    worker.join();
  }
  if (easy) curl_easy_cleanup(easy);
  if (headers) curl_slist_free_all(headers);
}

}  // namespace inet::posix

namespace inet {

INET_API HINTERNET InternetOpenUrlA(HINTERNET session, const char* url, const char* headers,
                                    DWORD headersLength, DWORD flags, DWORD_PTR /*context*/) {
  using namespace posix;
  Session* s = AsSession(session);
  if (!s || !url || !*url) return nullptr;

  auto* t = new UrlTransfer();
  t->easy = curl_easy_init();
  if (!t->easy) {
    delete t;
    return nullptr;
  }
  CURL* e = t->easy;
  curl_easy_setopt(e, CURLOPT_URL, url);
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, kAllowedSchemes);
  curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, kAllowedSchemes);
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
  ApplySession(e, *s);

  t->headers = ParseHeaders(headers, headersLength);
  if (flags & INTERNET_FLAG_RELOAD) {
    t->headers = curl_slist_append(t->headers, "Cache-Control: no-cache");
    t->headers = curl_slist_append(t->headers, "Pragma: no-cache");
  }
  if (t->headers) curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);

  t->receiveTimeout = ReceiveTimeout();
  t->lastActivity = Clock::now();
  t->worker = std::thread(&Run, t);
  bool opened;
  {
    std::unique_lock<std::mutex> lock(t->mutex);
    t->changed.wait(lock, [t] { return t->responseBegun || t->done; });
    // A transfer that failed before any response (refused, unknown host, scheme not allowed, time-out)
    // is a failure to open. One that ended cleanly without a body (an empty file) opens fine.
    opened = t->responseBegun || t->result == CURLE_OK;
  }
  if (!opened) {
    delete t;
    return nullptr;
  }
  Register(t);
  return t;
}

INET_API BOOL InternetReadFile(HINTERNET file, void* buffer, DWORD toRead, DWORD* read) {
  using namespace posix;
  if (read) *read = 0;
  UrlTransfer* t = AsUrl(file);
  if (!t || !read || (!buffer && toRead > 0)) return 0;
  if (toRead == 0) return 1;
  std::unique_lock<std::mutex> lock(t->mutex);
  t->changed.wait(lock, [t] { return t->Available() > 0 || t->done; });
  if (t->Available() > 0) {
    const std::size_t n = std::min<std::size_t>(toRead, t->Available());
    std::memcpy(buffer, t->pending.data() + t->head, n);
    t->head += n;
    *read = static_cast<DWORD>(n);
    t->lastActivity = Clock::now();
    if (t->Available() < UrlTransfer::kMaxPending) t->changed.notify_all();
    return 1;
  }
  return t->result == CURLE_OK ? 1 : 0;
}

}  // namespace inet
