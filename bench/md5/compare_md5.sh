#!/usr/bin/env bash
# Runs md5_bench with repetitions and prints, per input size, the median throughput of ours, of OpenSSL's and
# their ratio (ours / OpenSSL; 1.0 is as fast). Usage: bench/md5/compare_md5.sh [build dir]
# (default: the tree's build/; from any folder)
set -euo pipefail
build=${1:-$(dirname "$0")/../../build}
"$build/bench/md5_bench" --benchmark_repetitions=9 --benchmark_report_aggregates_only=true \
  --benchmark_format=csv 2>/dev/null |
  awk -F, '/_median"/ {
      gsub(/"/, "", $1); split($1, name, "/"); size = name[2]; sub(/_median/, "", size)
      speed[name[1], size] = $6; sizes[size] = 1
    }
    END {
      for (s in sizes) printf "%8s B  ours %8.1f MB/s  openssl %8.1f MB/s  ratio %.3f\n", s,
        speed["Ours", s] / 1e6, speed["OpenSsl", s] / 1e6, speed["Ours", s] / speed["OpenSsl", s]
    }'
