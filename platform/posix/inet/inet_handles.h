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

// A handle lives until InternetCloseHandle; a call that uses it holds it (Acquire/Release) so that a close
// from another thread cancels the call (Cancel) and waits for it to leave before the handle goes.
struct Handle {
  explicit Handle(HandleKind k) : kind(k) {}
  virtual ~Handle() = default;
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  // Makes every call waiting on the handle give up at once; any thread.
  virtual void Cancel() {}
  HandleKind kind;
  int users = 0;  // calls using the handle; guarded by the registry's lock
};

struct UrlTransfer;

struct Session final : Handle {
  Session() : Handle(HandleKind::kSession) {}
  void Cancel() override;
  std::string agent;
  bool hasAgent = false;
  DWORD accessType = INTERNET_OPEN_TYPE_PRECONFIG;
  std::string proxy;
  std::string proxyBypass;
  std::chrono::milliseconds receiveTimeout{0};

  std::mutex mutex;
  std::vector<UrlTransfer*> opening;  // transfers InternetOpenUrlA waits for
  bool closing = false;
};

// One transfer, run by curl on a worker thread so that receiving goes on while the caller works with what
// it has read; the caller pulls the body at its own pace. The worker parks what arrives in `pending` and
// waits while `kMaxPending` bytes are unread. Everything below `mutex` is shared with the worker.
struct UrlTransfer final : Handle {
  UrlTransfer() : Handle(HandleKind::kUrl) {}
  ~UrlTransfer() override;  // ends the transfer and joins the worker
  void Cancel() override;

  static constexpr std::size_t kMaxPending = 4u << 20;

  CURL* easy = nullptr;
  CURLM* multi = nullptr;  // runs `easy`, so that a close can wake the worker at once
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
  long long blockLength = -1;  // Content-Length of the header block being received
  long long announced = -1;    // Content-Length of the final response, -1 when none
  std::chrono::steady_clock::time_point lastActivity;  // last byte received or read
  char errorText[CURL_ERROR_SIZE] = {};

  std::size_t Available() const { return pending.size() - head; }
};

// Validates a handle given by a caller; null when it is not a live handle of that kind. Acquire holds the
// handle for the call (Release when it is done).
void Register(Handle* h);
Handle* Acquire(HINTERNET h, HandleKind kind);
void Release(Handle* h);
// Takes the handle out of the registry, cancels what waits on it and deletes it once no call holds it.
// False when `h` was not live.
bool Close(HINTERNET h);

// Holds a handle of one kind for the length of a call.
template <typename T, HandleKind K>
class Held {
 public:
  explicit Held(HINTERNET h) : handle_(static_cast<T*>(Acquire(h, K))) {}
  ~Held() {
    if (handle_) Release(handle_);
  }
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
  T* get() const { return handle_; }
  T* operator->() const { return handle_; }
  explicit operator bool() const { return handle_ != nullptr; }

 private:
  T* handle_;
};
using HeldSession = Held<Session, HandleKind::kSession>;
using HeldUrl = Held<UrlTransfer, HandleKind::kUrl>;

// Settings from the environment (documented in platform/inet.h).
std::chrono::milliseconds ReceiveTimeout();
void EnsureCurlInitialised();

}  // namespace inet::posix
