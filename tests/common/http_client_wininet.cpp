// The Windows build's form of the tests' plain HTTP: the system's WinINet, independent of the Internet port
// under test (which wraps WinINet for the product, with its own switches and checks).
#include <windows.h>
#include <wininet.h>

#include <memory>

#include "test_common/http_client.h"

namespace test_common {
namespace {

// Lets unique_ptr close WinINet handles. In each function the handles are declared in the order
// they are opened, so they close in reverse: the request before its connection and session.
struct InternetHandleCloser {
  void operator()(void* handle) const { ::InternetCloseHandle(static_cast<HINTERNET>(handle)); }
};
using InternetHandle = std::unique_ptr<void, InternetHandleCloser>;

// The status and the body of an answered request; curlCode is 0 when the body was read to its end.
HttpResult Read(HINTERNET request) {
  HttpResult result;
  DWORD status = 0, size = sizeof status;
  // If the query fails, status keeps its initial value.
  if (::HttpQueryInfoA(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr)) {
    result.status = static_cast<long>(status);
  }
  char buffer[8192];
  DWORD read = 0;
  for (;;) {
    // On a read failure the error code goes into curlCode, and the body keeps what was read so
    // far.
    if (!::InternetReadFile(request, buffer, sizeof buffer, &read)) {
      result.curlCode = static_cast<int>(::GetLastError());
      break;
    }
    // A successful read of zero bytes marks the end of the body.
    if (read == 0) break;
    result.body.append(buffer, read);
  }
  return result;
}

InternetHandle OpenSession() {
  // Direct opening uses no proxy, so requests reach the local server as they do with libcurl.
  return InternetHandle(::InternetOpenA("brondel-test", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0));
}

// Each request skips the cache and cookies, so one request's answer never feeds the next.
constexpr DWORD kFlags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_NO_COOKIES;

}  // namespace

HttpResult HttpGet(const std::string& url) {
  HttpResult failed;
  InternetHandle session = OpenSession();
  // The comma operator stores the error code, then returns the otherwise empty result.
  if (!session) return failed.curlCode = static_cast<int>(::GetLastError()), failed;
  InternetHandle request(::InternetOpenUrlA(static_cast<HINTERNET>(session.get()), url.c_str(), nullptr, 0, kFlags, 0));
  if (!request) return failed.curlCode = static_cast<int>(::GetLastError()), failed;
  return Read(static_cast<HINTERNET>(request.get()));
}

HttpResult HttpPost(const std::string& url, const std::string& form, const std::string& accept,
                    const std::vector<std::string>& extraHeaders) {
  HttpResult failed;
  char host[256] = {}, path[2048] = {};
  URL_COMPONENTSA parts{};
  parts.dwStructSize = sizeof parts;
  parts.lpszHostName = host;
  parts.dwHostNameLength = sizeof host;
  parts.lpszUrlPath = path;
  parts.dwUrlPathLength = sizeof path;
  // Splits the URL into host, port and path, using the given buffers.
  if (!::InternetCrackUrlA(url.c_str(), 0, 0, &parts)) return failed.curlCode = static_cast<int>(::GetLastError()), failed;
  InternetHandle session = OpenSession();
  if (!session) return failed.curlCode = static_cast<int>(::GetLastError()), failed;
  InternetHandle connection(::InternetConnectA(static_cast<HINTERNET>(session.get()), host, parts.nPort, nullptr,
                                               nullptr, INTERNET_SERVICE_HTTP, 0, 0));
  if (!connection) return failed.curlCode = static_cast<int>(::GetLastError()), failed;
  InternetHandle request(::HttpOpenRequestA(static_cast<HINTERNET>(connection.get()), "POST", path, nullptr, nullptr,
                                            nullptr, kFlags, 0));
  if (!request) return failed.curlCode = static_cast<int>(::GetLastError()), failed;
  // The headers go as one block of CR LF ended lines, with the form declared as URL-encoded.
  std::string headers = "Content-Type: application/x-www-form-urlencoded\r\n";
  if (!accept.empty()) headers += "Accept: " + accept + "\r\n";
  for (const std::string& header : extraHeaders) headers += header + "\r\n";
  // A non-const copy, because HttpSendRequestA takes the body through a non-const pointer.
  std::string body = form;
  if (!::HttpSendRequestA(static_cast<HINTERNET>(request.get()), headers.c_str(), static_cast<DWORD>(headers.size()),
                          body.data(), static_cast<DWORD>(body.size()))) {
    return failed.curlCode = static_cast<int>(::GetLastError()), failed;
  }
  return Read(static_cast<HINTERNET>(request.get()));
}

}  // namespace test_common
