// What an HINTERNET points to here. Internal to the inet library.
#pragma once

#include <curl/curl.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <cstddef>
#include <string>
#include <vector>

#include "platform/inet.h"

namespace inet::posix {

enum class HandleKind : unsigned { kSession = 0x5e55, kUrl = 0x0a11 };

struct Handle {
  explicit Handle(HandleKind k) : kind(k) {}
  virtual ~Handle() = default;
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HandleKind kind;
};

struct Session final : Handle {
  Session() : Handle(HandleKind::kSession) {}
  std::string agent;
  bool hasAgent = false;
  DWORD accessType = INTERNET_OPEN_TYPE_PRECONFIG;
  std::string proxy;
  std::string proxyBypass;
};

// One transfer, run by curl on a worker thread so that receiving goes on while the caller works with what
// it has read; the caller pulls the body at its own pace. The worker parks what arrives in `pending` and
// waits while `kMaxPending` bytes are unread. Everything below `mutex` is shared with the worker.
struct UrlTransfer final : Handle {
  UrlTransfer() : Handle(HandleKind::kUrl) {}
  ~UrlTransfer() override;  // ends the transfer and joins the worker

  static constexpr std::size_t kMaxPending = 4u << 20;

  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  std::thread worker;
  std::chrono::milliseconds receiveTimeout{0};

  std::mutex mutex;
  std::condition_variable changed;
  std::vector<char> pending;  // received, not yet read; bytes before `head` are consumed
  std::size_t head = 0;
  bool done = false;           // the worker has finished; `result` says how
  bool closing = false;        // the caller closed the handle: the worker gives up
  bool timedOut = false;       // nothing arrived for the receive time-out
  CURLcode result = CURLE_OK;
  bool responseBegun = false;  // a final header block or a body byte has arrived
  int lastStatus = 0;          // status of the header block being received
  std::chrono::steady_clock::time_point lastActivity;  // last byte received or read
  char errorText[CURL_ERROR_SIZE] = {};

  std::size_t Available() const { return pending.size() - head; }
};

// Validates a handle given by a caller; null when it is not a live handle of that kind.
void Register(Handle* h);
bool Unregister(Handle* h);  // false when `h` was not live
Session* AsSession(HINTERNET h);
UrlTransfer* AsUrl(HINTERNET h);

// Settings from the environment (documented in platform/inet.h).
std::chrono::milliseconds ReceiveTimeout();
void EnsureCurlInitialised();

}  // namespace inet::posix
