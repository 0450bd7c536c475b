// Throughput of our MD5 and of OpenSSL's MD5 on the same buffers.
#define OPENSSL_SUPPRESS_DEPRECATED  // MD5() is the plain algorithm, the fair peer for ours
#include <benchmark/benchmark.h>
#include <openssl/md5.h>

#include <string>

#include "support/md5.h"

namespace {

// Byte i of the buffer is (i * 131 + 7) & 0xFF, so i = 0, 1, 2 give 7, 138, 13; both benchmarks
// build the same bytes for the same length.
std::string Input(std::size_t length) {
  std::string bytes(length, '\0');
  for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<char>((i * 131 + 7) & 0xFF);
  return bytes;
}

void Ours(benchmark::State& state) {
  const std::string input = Input(static_cast<std::size_t>(state.range(0)));
  unsigned char digest[16];
  for (auto _ : state) {
    support::Md5Digest(digest, input.data(), input.size());
    // Passing the digest on keeps the compiler from dropping a hash whose result is never read.
    benchmark::DoNotOptimize(digest);
  }
  // Bytes per run times runs, so the report is throughput rather than time per call.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

void OpenSsl(benchmark::State& state) {
  const std::string input = Input(static_cast<std::size_t>(state.range(0)));
  unsigned char digest[16];
  for (auto _ : state) {
    MD5(reinterpret_cast<const unsigned char*>(input.data()), input.size(), digest);
    benchmark::DoNotOptimize(digest);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

// 64 bytes is one MD5 data block plus its padding block; 1 MiB is 16384 data blocks.
BENCHMARK(Ours)->Arg(64)->Arg(1 << 20);
BENCHMARK(OpenSsl)->Arg(64)->Arg(1 << 20);

}  // namespace

BENCHMARK_MAIN();
