// The typed input's reader on POSIX: poll on the descriptor and on a stop pipe.
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <thread>

#include "typed_input_reader.h"

namespace cadhost {

struct TypedInputReader {
  int fd = -1;
  int stop[2] = {-1, -1};  // StopTypedInputReader writes to stop[1]
  std::thread thread;

  // Reads lines as std::getline would (the last one may lack its line break) until the input ends, fails or
  // the stop signal comes.
  void Run(win::HWND window) {
    std::string pending;
    char buffer[4096];
    for (;;) {
      pollfd waits[2] = {{fd, POLLIN, 0}, {stop[0], POLLIN, 0}};
      if (::poll(waits, 2, -1) < 0) {
        if (errno == EINTR) continue;
        break;
      }
      if (waits[1].revents != 0) return EndTypedInput();  // stopped: a partial line is not a line
      if (waits[0].revents == 0) continue;
      const ssize_t got = ::read(fd, buffer, sizeof buffer);
      if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      if (got <= 0) break;
      AppendTypedBytes(pending, buffer, static_cast<std::size_t>(got), window);
    }
    if (!pending.empty()) DeliverTypedLine(pending, window);
    EndTypedInput();
  }
};

TypedInputReader* StartTypedInputReader(int fd, win::HWND window) {
  auto* reader = new TypedInputReader;
  reader->fd = fd;
  if (::pipe(reader->stop) != 0) {
    // Without a stop signal the reader could not be ended: the host reads no input rather than leave a thread.
    reader->stop[0] = reader->stop[1] = -1;
    EndTypedInput();
  } else {
    reader->thread = std::thread([reader, window] { reader->Run(window); });
  }
  return reader;
}

void StopTypedInputReader(TypedInputReader* reader) {
  if (reader->thread.joinable()) {
    const char stop = 1;
    while (::write(reader->stop[1], &stop, 1) < 0 && errno == EINTR) {
    }
    reader->thread.join();
  }
  for (int end : reader->stop)
    if (end >= 0) ::close(end);
  delete reader;
}

}  // namespace cadhost
