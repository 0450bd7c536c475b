// InternetOpenUrlA and InternetReadFile: a curl transfer pulled by the caller.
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
// Received bytes kept before the transfer pauses; the socket's own buffers carry on meanwhile.
constexpr std::size_t kPauseAbove = 1 << 20;
constexpr int kPollSliceMs = 100;

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto* t = static_cast<UrlTransfer*>(user);
  const std::size_t bytes = size * count;
  if (t->Available() >= kPauseAbove) {
    t->paused = true;
    return CURL_WRITEFUNC_PAUSE;
  }
  if (t->head == t->pending.size()) {
    t->pending.clear();
    t->head = 0;
  }
  t->pending.insert(t->pending.end(), data, data + bytes);
  if (bytes > 0) t->responseBegun = true;
  t->lastActivity = std::chrono::steady_clock::now();
  return bytes;
}

// Header lines arrive one by one; a block ends with an empty line. A block that is not a redirect that
// curl will follow is the final response: from then on the response has begun.
std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
  auto* t = static_cast<UrlTransfer*>(user);
  const std::size_t bytes = size * count;
  t->lastActivity = std::chrono::steady_clock::now();
  std::string line(data, bytes);
  if (line.rfind("HTTP/", 0) == 0) {
    auto space = line.find(' ');
    t->lastStatus = space == std::string::npos ? 0 : std::atoi(line.c_str() + space + 1);
  } else if (line == "\r\n" || line == "\n") {
    const bool followedRedirect = t->lastStatus >= 300 && t->lastStatus < 400 && t->lastStatus != 304;
    const bool interim = t->lastStatus >= 100 && t->lastStatus < 200;
    if (!followedRedirect && !interim) t->responseBegun = true;
  }
  return bytes;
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

// Lets curl move the transfer on, or waits a little for the socket. Sets `done` (and `result`) when the
// transfer is over or has stalled past the receive time-out.
void Pump(UrlTransfer* t) {
  if (t->paused && t->Available() == 0) {
    t->paused = false;
    t->lastActivity = std::chrono::steady_clock::now();
    curl_easy_pause(t->easy, CURLPAUSE_CONT);  // may deliver parked data straight into OnBody
  }
  int running = 0;
  CURLMcode mc = curl_multi_perform(t->multi, &running);
  if (mc != CURLM_OK) {
    t->done = true;
    t->result = CURLE_RECV_ERROR;
    return;
  }
  int queued = 0;
  while (CURLMsg* msg = curl_multi_info_read(t->multi, &queued)) {
    if (msg->msg == CURLMSG_DONE && msg->easy_handle == t->easy) {
      t->done = true;
      t->result = msg->data.result;
    }
  }
  if (t->done || t->Available() > 0) return;
  if (std::chrono::steady_clock::now() - t->lastActivity > ReceiveTimeout()) {
    t->done = true;
    t->result = CURLE_OPERATION_TIMEDOUT;
    return;
  }
  curl_multi_poll(t->multi, nullptr, 0, kPollSliceMs, nullptr);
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
  if (multi && easy) curl_multi_remove_handle(multi, easy);
  if (easy) curl_easy_cleanup(easy);
  if (multi) curl_multi_cleanup(multi);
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
  t->multi = curl_multi_init();
  if (!t->easy || !t->multi) {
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
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorText);
  ApplySession(e, *s);

  t->headers = ParseHeaders(headers, headersLength);
  if (flags & INTERNET_FLAG_RELOAD) {
    t->headers = curl_slist_append(t->headers, "Cache-Control: no-cache");
    t->headers = curl_slist_append(t->headers, "Pragma: no-cache");
  }
  if (t->headers) curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);

  if (curl_multi_add_handle(t->multi, e) != CURLM_OK) {
    delete t;
    return nullptr;
  }
  t->lastActivity = std::chrono::steady_clock::now();
  while (!t->responseBegun && !t->done) Pump(t);
  // A transfer that failed before any response (refused, unknown host, scheme not allowed, time-out)
  // is a failure to open. One that ended cleanly without a body (empty file) opens fine.
  if (!t->responseBegun && t->result != CURLE_OK) {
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
  while (t->Available() == 0 && !t->done) Pump(t);
  if (t->Available() > 0) {
    const std::size_t n = std::min<std::size_t>(toRead, t->Available());
    std::memcpy(buffer, t->pending.data() + t->head, n);
    t->head += n;
    *read = static_cast<DWORD>(n);
    return 1;
  }
  return t->result == CURLE_OK ? 1 : 0;
}

}  // namespace inet
