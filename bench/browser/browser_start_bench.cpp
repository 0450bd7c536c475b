// Cold start of the product browser to the configurator page shown, against three peers in the same run, rounds
// interleaved (each round starting with the next program): the minimal WebKitGTK program loading the page
// directly, the minimal program doing the product browser's two loads (the waiting page shown, then the page),
// and that program with the engine's web-process sandbox on, as the product browser runs it. Time is from starting the process to the page's script calling back to a loopback server; memory is the
// proportional set size (PSS) of the program's process tree (the engine's web and network processes included)
// once the page has settled. Run under a display (xvfb-run -a). Prints the medians and the product browser's
// ratios to each peer.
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
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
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

// The process ids of pid and every process below it.
std::vector<pid_t> ProcessTree(pid_t pid) {
  std::map<pid_t, std::vector<pid_t>> children;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    if (!std::getline(stat, line)) continue;
    // pid (comm) state ppid ...: the command name may hold blanks and parentheses.
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream rest(line.substr(close + 1));
    std::string state;
    pid_t parent = 0;
    rest >> state >> parent;
    children[parent].push_back(static_cast<pid_t>(std::stol(name)));
  }
  std::vector<pid_t> tree = {pid};
  for (std::size_t i = 0; i < tree.size(); ++i) {
    for (pid_t child : children[tree[i]]) tree.push_back(child);
  }
  return tree;
}

// The PSS of the process tree in KiB (smaps_rollup of each process).
long TreePssKiB(pid_t pid) {
  long total = 0;
  for (pid_t process : ProcessTree(pid)) {
    std::ifstream rollup("/proc/" + std::to_string(process) + "/smaps_rollup");
    std::string line;
    while (std::getline(rollup, line)) {
      if (line.rfind("Pss:", 0) == 0) {
        total += std::atol(line.c_str() + 4);
        break;
      }
    }
  }
  return total;
}

// Whether a process still runs (a zombie left to its new parent does not).
bool IsRunning(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return false;
  const std::size_t close = line.rfind(')');
  return close != std::string::npos && close + 2 < line.size() && line[close + 2] != 'Z';
}

void WaitUntilGone(const std::vector<pid_t>& processes, std::chrono::seconds limit) {
  const Clock::time_point end = Clock::now() + limit;
  for (pid_t process : processes) {
    while (IsRunning(process) && Clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

struct Start {
  double milliseconds = -1;  // negative on failure
  long pssKiB = 0;
};

// From spawning argv to the page's callback; then, after the page has settled, the tree's memory. The program
// is killed after. Each program keeps its engine files in a folder of its own under home; its messages go to a
// log there.
Start TimeToShown(CallbackServer& server, const std::string& home, std::vector<std::string> argv) {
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
  // The product browser writes no file, so it keeps no compiled shaders between runs; neither do the peers,
  // or they would start with a cache the product may not have.
  env.push_back("MESA_SHADER_CACHE_DISABLE=true");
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
  if (spawned != 0) return {};
  Clock::time_point shown;
  const bool ok = server.WaitFor(before + 1, std::chrono::seconds(120), &shown);
  Start result;
  if (ok) {
    result.milliseconds = std::chrono::duration<double, std::milli>(shown - start).count();
    std::this_thread::sleep_for(std::chrono::seconds(1));  // the page settles
    result.pssKiB = TreePssKiB(pid);
  }
  const std::vector<pid_t> tree = ProcessTree(pid);
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  // The engine's processes notice and go by themselves; the next start waits for them (and a little more).
  WaitUntilGone(tree, std::chrono::seconds(10));
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  return result;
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
  const std::string deploy = std::string(BRONDEL_BINARY_DIR) + "/deploy";

  CallbackServer server;
  const std::string line = "run /BronSIL \"" + server.Url() + "\" \"Brondel Vexor plugin 2019.6.1\"";
  struct Program {
    const char* name;
    std::vector<std::string> argv;
    std::string home;
    std::vector<double> times;
    std::vector<double> pss;
  };
  std::vector<Program> programs = {
      {"product browser", {deploy + "/ProductBrowser_x64.exe", line}, home + "/product", {}, {}},
      {"minimal, one load", {std::string(BRONDEL_BINARY_DIR) + "/bench/minimal_webkit_browser", server.Url()},
       home + "/minimal", {}, {}},
      {"minimal, two loads",
       {std::string(BRONDEL_BINARY_DIR) + "/bench/minimal_webkit_two_loads", deploy + "/Please_wait.html", server.Url()},
       home + "/two_loads", {}, {}},
      {"minimal, two, sandbox",
       {std::string(BRONDEL_BINARY_DIR) + "/bench/minimal_webkit_two_loads", deploy + "/Please_wait.html", server.Url(),
        "--sandbox"},
       home + "/two_loads_sandbox", {}, {}},
  };

  // One warm-up of each so that all find the system's files in the page cache.
  for (Program& program : programs) TimeToShown(server, program.home, program.argv);
  for (int round = 0; round < rounds; ++round) {
    std::printf("round %d:", round);
    // Each round starts with the next program: a program's start is slowed by the one before it still going
    // away (its engine processes end after it), and no program should always follow the same one.
    for (std::size_t i = 0; i < programs.size(); ++i) {
      Program& program = programs[(round + i) % programs.size()];
      const Start start = TimeToShown(server, program.home, program.argv);
      if (start.milliseconds < 0) {
        std::fprintf(stderr, "\nround %d: the %s did not show the page (see %s)\n", round, program.name,
                     program.home.c_str());
        return 1;
      }
      program.times.push_back(start.milliseconds);
      program.pss.push_back(static_cast<double>(start.pssKiB) / 1024.0);
      std::printf("  %s %.0f ms %.0f MiB", program.name, start.milliseconds, program.pss.back());
    }
    std::printf("\n");
  }
  std::printf("median of %d rounds:\n", rounds);
  for (const Program& program : programs) {
    std::printf("  %-22s %6.0f ms  %6.1f MiB PSS\n", program.name, Median(program.times), Median(program.pss));
  }
  const double product = Median(programs[0].times), productPss = Median(programs[0].pss);
  std::printf("start-up ratio to the minimal one-load program: %.2f\n", product / Median(programs[1].times));
  std::printf("start-up ratio to the minimal two-load program: %.2f\n", product / Median(programs[2].times));
  std::printf("memory (PSS) ratio to the minimal two-load program: %.2f\n", productPss / Median(programs[2].pss));
  std::printf("start-up ratio to the minimal two-load program with the sandbox: %.2f\n",
              product / Median(programs[3].times));
  std::printf("memory (PSS) ratio to the minimal two-load program with the sandbox: %.2f\n",
              productPss / Median(programs[3].pss));
  return 0;
}
