// Sessions, the handle registry and the library's settings.
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <unordered_set>

#include "inet_handles.h"

#define INET_API __attribute__((visibility("default")))

namespace inet::posix {
namespace {

// Live handles, so that a stale or foreign pointer given to a call is refused instead of followed.
std::mutex registryMutex;
// Wakes Close, which waits for a handle's users to reach zero.
std::condition_variable released;  // a call let go of a handle
std::unordered_set<Handle*>& Registry() {
  // Never deleted, so the set outlives static destructors.
  static auto* handles = new std::unordered_set<Handle*>();
  return *handles;
}

constexpr long kDefaultReceiveTimeoutMs = 60000;

}  // namespace

void Register(Handle* h) {
  std::lock_guard<std::mutex> lock(registryMutex);
  Registry().insert(h);
}

Handle* Acquire(HINTERNET h, HandleKind kind) {
  std::lock_guard<std::mutex> lock(registryMutex);
  auto* handle = static_cast<Handle*>(h);
  // Refuses null, unregistered and wrong-kind pointers; counting the user under the lock lets
  // Close wait for it.
  if (!handle || Registry().count(handle) == 0 || handle->kind != kind) return nullptr;
  ++handle->users;
  return handle;
}

void Release(Handle* h) {
  std::lock_guard<std::mutex> lock(registryMutex);
  --h->users;
  released.notify_all();
}

bool Close(HINTERNET handle) {
  auto* h = static_cast<Handle*>(handle);
  {
    std::lock_guard<std::mutex> lock(registryMutex);
    // Erasing first stops any new Acquire; a second close of the same handle returns false.
    if (!h || Registry().erase(h) != 1) return false;
  }
  // Called outside the registry lock so that waiting calls can wake, leave and Release.
  h->Cancel();
  {
    std::unique_lock<std::mutex> lock(registryMutex);
    // Deleting only at zero users keeps the handle alive for calls still inside.
    released.wait(lock, [h] { return h->users == 0; });
  }
  delete h;
  return true;
}

void Session::Cancel() {
  std::lock_guard<std::mutex> lock(mutex);
  closing = true;
  // Marks the session closing and cancels every transfer InternetOpenUrlA is still waiting on.
  for (UrlTransfer* t : opening) t->Cancel();
}

std::chrono::milliseconds ReceiveTimeout() {
  const char* text = std::getenv("BRONDEL_INET_RECEIVE_TIMEOUT_MS");
  if (text && *text) {
    char* end = nullptr;
    long value = std::strtol(text, &end, 10);
    // Only a whole positive decimal is taken: "2500" gives 2500 ms; "0", "-5" or "10x" fall back
    // to 60000 ms.
    if (end && *end == '\0' && value > 0) return std::chrono::milliseconds(value);
  }
  return std::chrono::milliseconds(kDefaultReceiveTimeoutMs);
}

void EnsureCurlInitialised() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace inet::posix

namespace inet {

INET_API HINTERNET InternetOpenA(const char* agent, DWORD accessType, const char* proxy,
                                 const char* proxyBypass, DWORD /*flags*/) {
  // Other access types give null without a last error.
  if (accessType != INTERNET_OPEN_TYPE_PRECONFIG && accessType != INTERNET_OPEN_TYPE_DIRECT &&
      accessType != INTERNET_OPEN_TYPE_PROXY)
    return nullptr;
  if (accessType == INTERNET_OPEN_TYPE_PROXY && (!proxy || !*proxy)) return nullptr;
  posix::EnsureCurlInitialised();
  auto* session = new posix::Session();
  // Keeps a null agent apart from an empty one.
  session->hasAgent = agent != nullptr;
  if (agent) session->agent = agent;
  session->accessType = accessType;
  // The environment is read once per session, at open.
  session->receiveTimeout = posix::ReceiveTimeout();
  if (accessType == INTERNET_OPEN_TYPE_PROXY) {
    session->proxy = proxy;
    if (proxyBypass) session->proxyBypass = proxyBypass;
  }
  // Registered last, so the handle can only be acquired once fully set up.
  posix::Register(session);
  return session;
}

INET_API BOOL InternetCloseHandle(HINTERNET handle) { return posix::Close(handle) ? 1 : 0; }

}  // namespace inet
