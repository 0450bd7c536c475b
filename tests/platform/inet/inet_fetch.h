// Reading a whole address through the Internet port, as the plug-in's downloads do, with what each read gave.
#pragma once

#include <algorithm>
#include <string>

#include "platform/inet.h"

namespace inet_test {

struct ReadAll {
  std::string bytes;
  bool lastReadOk = false;
  inet::DWORD largestRead = 0;
  bool opened = false;
};

inline ReadAll Fetch(const std::string& url, inet::DWORD bufferSize,
                     inet::DWORD accessType = inet::INTERNET_OPEN_TYPE_PRECONFIG) {
  using namespace inet;
  ReadAll r;
  HINTERNET session = InternetOpenA("http generic", accessType, nullptr, nullptr, 0);
  if (!session) return r;
  HINTERNET file = InternetOpenUrlA(session, url.c_str(), nullptr, 0,
                                    INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_NO_UI, 0);
  r.opened = file != nullptr;
  if (file) {
    std::string buffer(bufferSize, '\0');
    for (;;) {
      DWORD read = 0;
      r.lastReadOk = InternetReadFile(file, &buffer[0], bufferSize, &read) != 0;
      r.largestRead = std::max(r.largestRead, read);
      if (!r.lastReadOk || read == 0) break;
      r.bytes.append(buffer.data(), read);
    }
    InternetCloseHandle(file);
  }
  InternetCloseHandle(session);
  return r;
}

// The bytes 0, 1, ..., 250, 0, 1, ... that the test servers send as a blob.
inline std::string BlobPattern(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i % 251);
  return bytes;
}

inline bool IsBlobPattern(const std::string& bytes) { return bytes == BlobPattern(bytes.size()); }

}  // namespace inet_test
