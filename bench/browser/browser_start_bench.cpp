// Cold start of the product browser to the configurator page shown, against the minimal WebKitGTK program
// loading the same page, in one run, rounds alternating. Time is from starting the process to the page's
// script calling back to a loopback server. Run under a display (xvfb-run -a). Prints medians and the ratio.
//
//   browser_start_bench [rounds]
#include <fcntl.h>
#include <httplib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

class CallbackServer {
 public:
  CallbackServer() {
    server_.Get("/page", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("<!DOCTYPE html><html><body><h1>Configurator</h1><script>fetch('/shown');</script></body></html>",
                      "text/html");
    });
    server_.Get("/shown", [this](const httplib::Request&, httplib::Response& res) {
      {
        std::lock_guard<std::mutex> lock(mutex_);
        shown_ = Clock::now();
        ++count_;
      }
      cv_.notify_all();
      res.set_content("ok", "text/plain");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
  }
  ~CallbackServer() {
    server_.stop();
    thread_.join();
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/page"; }
  int Count() {
    std::lock_guard<std::mutex> lock(mutex_);
    return count_;
  }
  // The time of callback number `count`, or nothing after the timeout.
  bool WaitFor(int count, std::chrono::seconds timeout, Clock::time_point* when) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!cv_.wait_for(lock, timeout, [&] { return count_ >= count; })) return false;
    *when = shown_;
    return true;
  }

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  std::mutex mutex_;
  std::condition_variable cv_;
  Clock::time_point shown_;
  int count_ = 0;
};

// Milliseconds from spawning argv to the page's callback; negative on failure. The program is killed after.
// Each program keeps its engine files in a folder of its own under home; its messages go to a log there.
double TimeToShown(CallbackServer& server, const std::string& home, std::vector<std::string> argv) {
  std::vector<char*> args;
  for (std::string& arg : argv) args.push_back(arg.data());
  args.push_back(nullptr);
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    if (std::string(*e).rfind("XDG_", 0) != 0) env.push_back(*e);
  }
  for (const char* var : {"XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"}) {
    env.push_back(std::string(var) + "=" + home + "/" + var);
  }
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::filesystem::create_directories(home);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, (home + "/messages.log").c_str(),
                                   O_WRONLY | O_CREAT | O_APPEND, 0644);
  const int before = server.Count();
  const Clock::time_point start = Clock::now();
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  Clock::time_point shown;
  const bool ok = server.WaitFor(before + 1, std::chrono::seconds(120), &shown);
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  // Let the engine's helper processes notice and go before the next start.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  return ok ? std::chrono::duration<double, std::milli>(shown - start).count() : -1;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  setvbuf(stdout, nullptr, _IOLBF, 0);  // rounds show as they end
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
  if (std::getenv("DISPLAY") == nullptr) {
    std::fprintf(stderr, "needs a display: run under xvfb-run -a\n");
    return 2;
  }
  // The engines' files go to folders of the build, not the user's home.
  const std::string home = std::string(BRONDEL_BINARY_DIR) + "/bench/browser_home";
  const std::string productHome = home + "/product", minimalHome = home + "/minimal";

  CallbackServer server;
  const std::string product = std::string(BRONDEL_BINARY_DIR) + "/deploy/ProductBrowser_x64.exe";
  const std::string minimal = std::string(BRONDEL_BINARY_DIR) + "/bench/minimal_webkit_browser";
  const std::string line = "run /BronSIL \"" + server.Url() + "\" \"Brondel Vexor plugin 2019.6.1\"";

  // One warm-up of each so that both find the system's files in the page cache.
  TimeToShown(server, productHome, {product, line});
  TimeToShown(server, minimalHome, {minimal, server.Url()});
  std::vector<double> productTimes, minimalTimes;
  for (int round = 0; round < rounds; ++round) {
    const double p = TimeToShown(server, productHome, {product, line});
    const double m = TimeToShown(server, minimalHome, {minimal, server.Url()});
    if (p < 0 || m < 0) {
      std::fprintf(stderr, "round %d: %s did not show the page (see %s)\n", round,
                   p < 0 ? "the product browser" : "the minimal program", home.c_str());
      return 1;
    }
    productTimes.push_back(p);
    minimalTimes.push_back(m);
    std::printf("round %d: product browser %.0f ms, minimal WebKitGTK program %.0f ms\n", round, p, m);
  }
  const double p = Median(productTimes), m = Median(minimalTimes);
  std::printf("median of %d rounds: product browser %.0f ms, minimal %.0f ms, ratio %.2f\n", rounds, p, m, p / m);
  return 0;
}
