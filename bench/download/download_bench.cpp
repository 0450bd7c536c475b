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

#include "test_common/configurator_process.h"
#include "platform/fault_switchboard.h"
#include "platform/inet.h"
#include "platform/win/files.h"
#include "web/web_access.h"

extern char** environ;

namespace {

constexpr long long kBytes = 100ll << 20;

struct Fixture {
  test_common::ConfiguratorProcess server;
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
  faults::Set("inet.InternetGetConnectedState:1+=connected");  // the loopback server counts as online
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

// The two halves of DownloadFile on their own, to see where its time goes: the transfer read through the
// Internet port in 1024-byte blocks and dropped, and 100 MiB written to the file in 1024-byte blocks.
void BM_ReadOnly(benchmark::State& state) {
  Fixture& f = Shared();
  for (auto _ : state) {
    inet::HINTERNET session = inet::InternetOpenA("http generic", inet::INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
    inet::HINTERNET url = inet::InternetOpenUrlA(session, f.url.c_str(), nullptr, 0, 0x84000200u, 0);
    char buffer[1024];
    inet::DWORD read = 0;
    long long total = 0;
    while (url && inet::InternetReadFile(url, buffer, sizeof buffer, &read) && read > 0) total += read;
    if (url) inet::InternetCloseHandle(url);
    inet::InternetCloseHandle(session);
    if (total != kBytes) state.SkipWithError("read failed");
  }
}

void BM_WriteOnly(benchmark::State& state) {
  Fixture& f = Shared();
  char buffer[1024] = {};
  for (auto _ : state) {
    win::HANDLE file = win::CreateFileA(f.target.c_str(), win::GENERIC_WRITE, 0, nullptr, win::CREATE_ALWAYS,
                                        win::FILE_ATTRIBUTE_NORMAL, nullptr);
    win::DWORD written = 0;
    for (long long done = 0; done < kBytes; done += sizeof buffer)
      if (!win::WriteFile(file, buffer, sizeof buffer, &written, nullptr)) state.SkipWithError("write failed");
    win::CloseHandle(file);
  }
}

BENCHMARK(BM_ReadOnly)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(7);
BENCHMARK(BM_WriteOnly)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(7);
BENCHMARK(BM_DownloadFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(7);
BENCHMARK(BM_CurlProgram)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(7);

}  // namespace

BENCHMARK_MAIN();
