// DownloadFile against the curl program, both fetching the same 100 MiB from the configurator on loopback
// into the same folder. Wall time (the download blocks the caller), one download per iteration.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "configurator_process.h"
#include "web/web_access.h"

extern char** environ;

namespace {

constexpr long long kBytes = 100ll << 20;

struct Fixture {
  testing_web::ConfiguratorProcess server;
  std::string url;
  std::string target;
  Fixture() {
    url = server.Base() + "/vexor/files/blob?bytes=" + std::to_string(kBytes);
    char pattern[] = "/tmp/download_bench.XXXXXX";
    target = std::string(mkdtemp(pattern)) + "/download.bin";
  }
  ~Fixture() {
    unlink(target.c_str());
    rmdir(target.substr(0, target.rfind('/')).c_str());
  }
};

// Destroyed at exit, which ends the server (it must not outlive the run: it shares our standard error).
Fixture& Shared() {
  static Fixture fixture;
  return fixture;
}

bool SizeIsRight(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && st.st_size == kBytes;
}

void BM_DownloadFile(benchmark::State& state) {
  Fixture& f = Shared();
  setenv("BRONDEL_INET_CONNECTED", "1", 1);
  for (auto _ : state) {
    if (DownloadFile(f.url.c_str(), f.target.c_str()) != 1 || !SizeIsRight(f.target)) state.SkipWithError("download failed");
  }
  state.SetBytesProcessed(state.iterations() * kBytes);
}

void BM_CurlProgram(benchmark::State& state) {
  Fixture& f = Shared();
  for (auto _ : state) {
    std::string program = "curl", silent = "-s", noProxy = "--noproxy", all = "*", output = "-o";
    char* argv[] = {program.data(), silent.data(), noProxy.data(), all.data(), output.data(), f.target.data(), f.url.data(), nullptr};
    pid_t pid = -1;
    int status = -1;
    if (posix_spawnp(&pid, "curl", nullptr, nullptr, argv, environ) != 0 || waitpid(pid, &status, 0) < 0 ||
        !WIFEXITED(status) || WEXITSTATUS(status) != 0 || !SizeIsRight(f.target))
      state.SkipWithError("curl failed");
  }
  state.SetBytesProcessed(state.iterations() * kBytes);
}

BENCHMARK(BM_DownloadFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(7);
BENCHMARK(BM_CurlProgram)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(7);

}  // namespace

BENCHMARK_MAIN();
