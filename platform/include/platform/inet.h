// The Internet port: the few calls of the Windows Internet API that the plug-in makes, declared by us.
//
// Pull-style, synchronous, one caller thread per handle:
//   InternetGetConnectedState  is the computer on a network at all?
//   InternetOpenA              a session: user agent and proxy choice, no connection yet
//   InternetOpenUrlA           sends the request and returns once the response has started arriving
//   InternetReadFile           copies at most the caller's buffer per call; success with 0 bytes = the end
//   InternetCloseHandle        closes a session or an address handle; an open transfer is abandoned
//                              (within about a second: receiving runs on a thread of its own)
//
// What this implementation promises beyond the names:
// - Only "http", "https" and "ftp" addresses are opened; redirects are followed only to "http" and "https"
//   addresses (at most 10 of them). Anything else makes InternetOpenUrlA fail.
// - InternetCloseHandle may be called from another thread while a call waits on that handle (on the session:
//   an InternetOpenUrlA in it): the waiting call fails at once with ERROR_INTERNET_OPERATION_CANCELLED.
// - A failed call sets the thread's last error (win/error.h): ERROR_INTERNET_TIMEOUT after the receive
//   time-out, ERROR_INTERNET_OPERATION_CANCELLED when the handle was closed, else another ERROR_INTERNET_*.
// - The HTTP status is not examined: an error page is content like any other.
// - A transfer that breaks off before the announced end (connection closed, chunk cut, time-out) makes
//   InternetReadFile fail after every byte that did arrive has been handed out.
// - No bytes for the receive time-out (60 s, or the setting BRONDEL_INET_RECEIVE_TIMEOUT_MS) while waiting for the
//   response or for more of it is a failure, so a stalled server never blocks the caller for good.
//   Connecting has its own limit of 60 s.
// - INTERNET_OPEN_TYPE_PRECONFIG means the system's proxy settings: the usual proxy environment variables
//   (http_proxy, https_proxy, ftp_proxy, all_proxy, no_proxy).
// - The connected state is "some network interface other than loopback is up and has an address".
//   Tests switch it with the fault switch inet.InternetGetConnectedState (offline, or with the value
//   "connected" connected whatever the system says; platform/fault_switchboard.h).
#pragma once

#include <cstdint>

namespace inet {

using BOOL = int;
using DWORD = std::uint32_t;
using DWORD_PTR = std::uintptr_t;
using HINTERNET = void*;

// Access types of InternetOpenA.
inline constexpr DWORD INTERNET_OPEN_TYPE_PRECONFIG = 0;  // the system's proxy settings
inline constexpr DWORD INTERNET_OPEN_TYPE_DIRECT = 1;     // no proxy at all
inline constexpr DWORD INTERNET_OPEN_TYPE_PROXY = 3;      // the proxy named in the call

// Flags of InternetOpenUrlA.
inline constexpr DWORD INTERNET_FLAG_RELOAD = 0x80000000u;          // never a cached copy
inline constexpr DWORD INTERNET_FLAG_NO_CACHE_WRITE = 0x04000000u;  // keep nothing in a cache
inline constexpr DWORD INTERNET_FLAG_NO_UI = 0x00000200u;           // never ask the user anything

// Connection kinds reported by InternetGetConnectedState.
inline constexpr DWORD INTERNET_CONNECTION_LAN = 0x02;
inline constexpr DWORD INTERNET_CONNECTION_OFFLINE = 0x20;

// Last-error codes of this port, with the platform's numbers.
inline constexpr DWORD ERROR_INTERNET_TIMEOUT = 12002;
inline constexpr DWORD ERROR_INTERNET_UNRECOGNIZED_SCHEME = 12006;
inline constexpr DWORD ERROR_INTERNET_OPERATION_CANCELLED = 12017;
inline constexpr DWORD ERROR_INTERNET_CANNOT_CONNECT = 12029;
inline constexpr DWORD ERROR_INTERNET_CONNECTION_RESET = 12031;
inline constexpr DWORD ERROR_HTTP_HEADER_NOT_FOUND = 12150;

// Options of InternetQueryOptionA.
inline constexpr DWORD INTERNET_OPTION_RECEIVE_TIMEOUT = 6;  // a DWORD, milliseconds

// Information of HttpQueryInfoA.
inline constexpr DWORD HTTP_QUERY_CONTENT_LENGTH = 5;
inline constexpr DWORD HTTP_QUERY_FLAG_NUMBER = 0x20000000u;  // the value as a DWORD instead of text

// True when the computer has a network connection; `flags` (may be null) receives how it is connected.
// `reserved` must be 0.
BOOL InternetGetConnectedState(DWORD* flags, DWORD reserved);

// Opens a session. `agent` is sent as the User-Agent (null: none). With INTERNET_OPEN_TYPE_PROXY, `proxy`
// names the proxy ("host:port") and `proxyBypass` the hosts reached directly (comma separated).
// Null on failure. The session handle is closed with InternetCloseHandle.
HINTERNET InternetOpenA(const char* agent, DWORD accessType, const char* proxy, const char* proxyBypass,
                        DWORD flags);

// Opens `url` in `session`: connects, sends the request (GET for http/https, RETR for ftp) with the extra
// `headers` ("Name: value" lines separated by CR LF; `headersLength` is their length, or -1 for a
// zero-terminated text; null for none) and waits until the response has begun. Null when the address is
// not one this port opens, the server cannot be reached, or the response did not begin before the
// receive time-out. The handle outlives nothing: close it before its session.
HINTERNET InternetOpenUrlA(HINTERNET session, const char* url, const char* headers, DWORD headersLength,
                           DWORD flags, DWORD_PTR context);

// Copies the next bytes of the resource into `buffer`, at most `toRead` of them, and stores how many in
// `read`. Blocks until at least one byte is there, the resource has ended (true with 0 bytes), or the
// transfer failed (false; bytes already handed out stay valid).
BOOL InternetReadFile(HINTERNET file, void* buffer, DWORD toRead, DWORD* read);

// HTTP_QUERY_CONTENT_LENGTH of an http(s) address handle: the length the server announced, as text or (with
// HTTP_QUERY_FLAG_NUMBER) as a DWORD into `buffer`; *bufferLength holds its size and receives the length
// written. False with ERROR_HTTP_HEADER_NOT_FOUND when the server announced none. `index` may be null.
BOOL HttpQueryInfoA(HINTERNET request, DWORD infoLevel, void* buffer, DWORD* bufferLength, DWORD* index);

// INTERNET_OPTION_RECEIVE_TIMEOUT of a session or address handle: the receive time-out in milliseconds, a
// DWORD into `buffer` (*bufferLength at least 4, receives 4).
BOOL InternetQueryOptionA(HINTERNET handle, DWORD option, void* buffer, DWORD* bufferLength);

// Closes a handle from InternetOpenA or InternetOpenUrlA. False for a null handle.
BOOL InternetCloseHandle(HINTERNET handle);

}  // namespace inet
