// A loopback TCP relay that passes what the server sends at a fixed rate: the slow line of the designer's-wait
// benchmark. usage: throttled_proxy <server port> <bytes per second>
// Prints "throttled_proxy: listening on 127.0.0.1:<port>" once it accepts; each connection is relayed by two
// threads, the server's direction paced so that no second carries more than the rate. Addresses the server
// hands out ("127.0.0.1:<server port>") are rewritten to the relay's, so that what they name comes through it
// too; the relay takes a port of as many digits, so that no length the server announced changes.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// Sent in slices of this much, so that the pace is smooth at rates of a few MiB/s.
constexpr std::size_t kSlice = 8192;

bool SendAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t sent = ::send(fd, data, size, MSG_NOSIGNAL);
    if (sent <= 0) return false;
    data += sent;
    size -= static_cast<std::size_t>(sent);
  }
  return true;
}

// Copies from `from` to `to` until `from` ends, replacing `find` by `replace` (of the same length); with a rate,
// byte n leaves no earlier than n / rate seconds after the first. A possible start of `find` at the end of
// what arrived waits for the next bytes.
void Relay(int from, int to, double bytesPerSecond, const std::string& find, const std::string& replace) {
  char buffer[kSlice];
  std::string pending;
  long long passed = 0;
  Clock::time_point start{};
  for (;;) {
    const ssize_t got = ::recv(from, buffer, sizeof buffer, 0);
    if (got > 0) pending.append(buffer, static_cast<std::size_t>(got));
    if (!find.empty()) {
      for (std::size_t at = pending.find(find); at != std::string::npos; at = pending.find(find, at + find.size()))
        pending.replace(at, find.size(), replace);
    }
    std::size_t ready = pending.size();
    if (got > 0 && !find.empty()) ready = ready >= find.size() ? ready - (find.size() - 1) : 0;
    if (ready > 0) {
      if (bytesPerSecond > 0) {
        if (passed == 0) start = Clock::now();
        std::this_thread::sleep_until(start + std::chrono::duration_cast<Clock::duration>(
                                                  std::chrono::duration<double>(passed / bytesPerSecond)));
      }
      if (!SendAll(to, pending.data(), ready)) break;
      passed += static_cast<long long>(ready);
      pending.erase(0, ready);
    }
    if (got <= 0) break;
  }
  ::shutdown(to, SHUT_WR);
}

int Connect(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return fd;
  if (fd >= 0) ::close(fd);
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  const int serverPort = argc == 3 ? std::atoi(argv[1]) : 0;
  const double rate = argc == 3 ? std::atof(argv[2]) : 0;
  if (serverPort <= 0 || serverPort > 65535 || rate <= 0) {
    std::fprintf(stderr, "usage: throttled_proxy <server port> <bytes per second>\n");
    return 2;
  }
  const std::string find = "127.0.0.1:" + std::to_string(serverPort);
  int listener = -1, port = 0;
  for (int attempt = 0; attempt < 100 && listener < 0; ++attempt) {
    listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener, 16) != 0 || ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      std::perror("throttled_proxy");
      return 1;
    }
    port = ntohs(address.sin_port);
    if (std::to_string(port).size() != std::to_string(serverPort).size()) {
      ::close(listener);
      listener = -1;
    }
  }
  if (listener < 0) {
    std::fprintf(stderr, "throttled_proxy: no port of as many digits as %d\n", serverPort);
    return 1;
  }
  const std::string replace = "127.0.0.1:" + std::to_string(port);
  std::printf("throttled_proxy: listening on 127.0.0.1:%d\n", port);
  std::fflush(stdout);
  for (;;) {
    const int client = ::accept(listener, nullptr, nullptr);
    if (client < 0) continue;
    const int server = Connect(serverPort);
    if (server < 0) {
      ::close(client);
      continue;
    }
    std::thread([client, server, rate, find, replace] {
      std::thread up(Relay, client, server, 0.0, std::string(), std::string());
      Relay(server, client, rate, find, replace);
      up.join();
      ::close(client);
      ::close(server);
    }).detach();
  }
}
