#!/usr/bin/env bash
# Runs the qbase benchmark (both sides interleaved, in one run) and prints the medians and their ratio.
# usage: bench/qbase/compare.sh [build dir]    (default: the tree's build/; from any folder)
set -euo pipefail
build=${1:-$(dirname "$0")/../../build}
"$build/bench/qbase_bench" --benchmark_enable_random_interleaving=true "${@:2}" | tee /dev/stderr |
  awk '/_median/ {
         name = $1; sub(/\/.*/, "", name); wall[name] = $2; cpu[name] = $4
       }
       END {
         if (!("BM_CApi" in wall) || !("BM_PlainSqlite" in wall)) { print "no medians found" > "/dev/stderr"; exit 1 }
         printf "median wall: C API %d ms, plain SQLite %d ms, ratio %.2f\n", wall["BM_CApi"], wall["BM_PlainSqlite"], wall["BM_CApi"] / wall["BM_PlainSqlite"]
         printf "median CPU:  C API %d ms, plain SQLite %d ms, ratio %.2f\n", cpu["BM_CApi"], cpu["BM_PlainSqlite"], cpu["BM_CApi"] / cpu["BM_PlainSqlite"]
       }'
