#!/usr/bin/env bash
# Runs the download benchmark (DownloadFile and the curl program, interleaved, in one run) and prints the
# median wall times and their ratio. usage: bench/download/compare.sh [build dir]    (default: the tree's build/; from any folder)
set -euo pipefail
build=${1:-$(dirname "$0")/../../build}
"$build/bench/download_bench" --benchmark_enable_random_interleaving=true "${@:2}" | tee /dev/stderr |
  awk '/_median/ { name = $1; sub(/\/.*/, "", name); wall[name] = $2 }
       END {
         if (!("BM_DownloadFile" in wall) || !("BM_CurlProgram" in wall)) { print "no medians found" > "/dev/stderr"; exit 1 }
         printf "median wall: DownloadFile %d ms, curl -o %d ms, ratio %.2f\n", wall["BM_DownloadFile"], wall["BM_CurlProgram"], wall["BM_DownloadFile"] / wall["BM_CurlProgram"]
         if ("BM_ReadOnly" in wall && "BM_WriteOnly" in wall)
           printf "its halves: reading through the port %d ms, writing 1 KiB blocks %d ms\n", wall["BM_ReadOnly"], wall["BM_WriteOnly"]
       }'
