// configurator: the supplier's silencer configurator, served on 127.0.0.1 for the plug-in, the product
// browser and tests. See docs/configurator.md.
#include <pthread.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "configurator/catalogue.h"
#include "configurator/database_files.h"
#include "configurator/faults.h"
#include "configurator/server.h"

namespace {

// Printed to standard output for --help and to standard error, with exit status 2, for bad
// options.
const char kUsage[] =
    "usage: configurator [--port N] [--catalogue FILE] [--data-dir DIR] [--fault KIND[=VALUE][@TARGET]]... [--database-size BYTES] [--quiet]\n"
    "  --port N          port on 127.0.0.1 (default 8790; 0 picks a free one)\n"
    "  --catalogue FILE  the silencer catalogue (default: samples/catalogue.xml of the source tree)\n"
    "  --data-dir DIR    where the database files are made (made when missing; default: a temporary folder,\n"
    "                    removed with everything in it when the program ends)\n"
    "  --fault SPEC      a fault for every session: error=TEXT, warning=TEXT, devices=N, missing=ELEMENT,\n"
    "                    malformed, large=BYTES, http500, cut, stall=SECONDS, drip=MS; http500, cut, stall and drip take\n"
    "                    @export (default), @ddq, @qpd or @page\n"
    "  --database-size BYTES  filler records that make the product database about BYTES large\n"
    "  --quiet           no request log on standard error\n"
    "Prints \"configurator: control token TOKEN\" (the header X-Control-Token that the /control/ routes ask for)\n"
    "and then \"configurator: listening on http://127.0.0.1:PORT/vexor\" once it accepts requests.\n";

// An empty dataDir means a temporary folder; databaseSize 0 adds no filler records.
struct Options {
  int port = 8790;
  std::string catalogue = CONFIGURATOR_DEFAULT_CATALOGUE;
  std::string dataDir;
  std::vector<configurator::Fault> faults;
  bool quiet = false;
  unsigned long long databaseSize = 0;
};

// Returns false for an unknown option, an option without its value, or a bad number. Repeated
// options overwrite earlier ones, except --fault, which adds one more each time.
bool ParseOptions(int argc, char** argv, Options* o) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // Consumes the next argument; when there is none the && fails and the chain falls through to
    // the final else, returning false.
    auto value = [&](std::string* out) {
      if (i + 1 >= argc) return false;
      *out = argv[++i];
      return true;
    };
    std::string text;
    if (arg == "--port" && value(&text)) {
      char* end = nullptr;
      long port = std::strtol(text.c_str(), &end, 10);
      // Port 0 is accepted and means any free port.
      if (text.empty() || *end != '\0' || port < 0 || port > 65535) return false;
      o->port = static_cast<int>(port);
    } else if (arg == "--catalogue" && value(&o->catalogue)) {
    } else if (arg == "--data-dir" && value(&o->dataDir)) {
    } else if (arg == "--fault" && value(&text)) {
      std::string error;
      auto fault = configurator::ParseFault(text, &error);
      if (!fault) {
        std::fprintf(stderr, "configurator: %s\n", error.c_str());
        return false;
      }
      o->faults.push_back(*fault);
    } else if (arg == "--database-size" && value(&text)) {
      char* end = nullptr;
      const unsigned long long bytes = std::strtoull(text.c_str(), &end, 10);
      // strtoull would turn "-1" into a huge value by negation, hence the explicit '-' test; the
      // cap is 1 GiB.
      if (text.empty() || text[0] == '-' || *end != '\0' || bytes > (1ull << 30)) return false;
      o->databaseSize = bytes;
    } else if (arg == "--quiet") {
      o->quiet = true;
    } else {
      return false;
    }
  }
  return true;
}

// 128 bits from the kernel's random source, as 32 hexadecimal digits.
std::string NewControlToken() {
  unsigned char bytes[16];
  std::size_t filled = 0;
  while (filled < sizeof bytes) {
    const ssize_t n = getrandom(bytes + filled, sizeof bytes - filled, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw std::runtime_error(std::string("no random bytes for the control token: ") + std::strerror(errno));
    filled += static_cast<std::size_t>(n);
  }
  std::string token;
  for (unsigned char byte : bytes) {
    static const char kDigits[] = "0123456789abcdef";
    // High nibble first: byte 0x3f becomes "3f".
    token += kDigits[byte >> 4];
    token += kDigits[byte & 15];
  }
  return token;
}

// A folder of this run's own, removed with everything in it on every way out of main: the normal end, a
// start-up error (a taken port), and SIGINT or SIGTERM, which end the server through its stopper thread.
class TemporaryDataFolder {
 public:
  // mkdtemp rewrites the XXXXXX in place, hence the writable copy; TMPDIR is used only when set
  // and not empty.
  TemporaryDataFolder() {
    const char* tmp = std::getenv("TMPDIR");
    const std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/configurator.XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) throw std::runtime_error("cannot make a temporary folder " + pattern + ": " + std::strerror(errno));
    path_ = buf.data();
  }
  ~TemporaryDataFolder() {
    // Errors are swallowed so the destructor cannot throw.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  // Not copyable, so only one object ever removes the folder.
  TemporaryDataFolder(const TemporaryDataFolder&) = delete;
  TemporaryDataFolder& operator=(const TemporaryDataFolder&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// The folder --data-dir names, made when it does not exist yet.
void MakeDataFolder(const std::string& path) {
  std::error_code error;
  std::filesystem::create_directories(path, error);
  if (error) throw std::runtime_error("cannot make the data folder " + path + ": " + error.message());
  if (!std::filesystem::is_directory(path, error)) throw std::runtime_error("the data folder " + path + " is not a folder");
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  // --help or -h is honoured only as the sole argument.
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (!ParseOptions(argc, argv, &options)) {
    std::fputs(kUsage, stderr);
    return 2;
  }

  // SIGINT and SIGTERM end the server through one waiting thread; every other thread has them blocked.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  // Blocked before any thread starts, so every thread the program makes inherits the mask and only
  // the stopper's sigwait receives these signals.
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  // Writes to a closed connection then fail with an error instead of ending the process.
  signal(SIGPIPE, SIG_IGN);

  int status = 0;
  try {
    configurator::Catalogue catalogue = configurator::LoadCatalogue(options.catalogue);
    // Declared before server, so the server is destroyed first and the folder is removed
    // afterwards.
    std::unique_ptr<TemporaryDataFolder> temporary;
    std::string dataDir = options.dataDir;
    if (dataDir.empty()) {
      temporary = std::make_unique<TemporaryDataFolder>();
      dataDir = temporary->path();
    } else {
      MakeDataFolder(dataDir);
    }
    configurator::DatabaseFiles files = configurator::BuildDatabaseFiles(catalogue, dataDir, options.databaseSize);
    // Taken now because the catalogue is moved into the server on the next line.
    const std::size_t count = catalogue.silencers.size();

    configurator::ConfiguratorServer server(std::move(catalogue), files);
    server.SetRequestLog(!options.quiet);
    const std::string token = NewControlToken();
    server.SetControlToken(token);
    for (const auto& fault : options.faults) server.AddGlobalFault(fault);
    // Cleared so that a Bind failure that sets no errno gives a message without a system reason.
    errno = 0;
    // The returned port is the one actually bound, which is what is printed when --port 0 was
    // given.
    const int port = server.Bind(options.port);
    if (port <= 0) {
      const int bindError = errno;
      std::string reason = "cannot listen on 127.0.0.1:" + std::to_string(options.port);
      if (bindError == EADDRINUSE)
        reason += ": the port is taken by another program (another configurator?); stop it or give --port";
      else if (bindError != 0)
        reason += std::string(": ") + std::strerror(bindError);
      throw std::runtime_error(reason);
    }

    // Captures the server by reference; it is joined below, before the server goes out of scope.
    std::thread stopper([&server, stopSignals] {
      int received = 0;
      sigwait(&stopSignals, &received);
      server.Stop();
    });
    std::printf("configurator: %zu silencers, database files in %s\n", count, dataDir.c_str());
    // The token line comes before the listening line, so a reader that waits for the listening
    // line already has the token.
    std::printf("configurator: control token %s\n", token.c_str());
    std::printf("configurator: listening on http://127.0.0.1:%d/vexor\n", port);
    // Flushed so a parent reading a pipe sees these lines before Serve blocks.
    std::fflush(stdout);
    if (!server.Serve()) status = 1;
    // Serve can also return without a signal; SIGTERM then wakes the stopper's sigwait, so the
    // join cannot wait forever.
    server.Stop();
    pthread_kill(stopper.native_handle(), SIGTERM);
    stopper.join();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "configurator: %s\n", e.what());
    status = 1;
  }
  return status;
}
