#!/usr/bin/env bash
# Runs xml_bench with repetitions and prints the median times and two ratios: the check against parsing the
# same 1 MiB document (flat), and parsing with the repeated elements 255 levels down against flat.
# Usage: bench/xml/compare_xml.sh [build dir] (default: the tree's build/; from any folder)
set -euo pipefail
build=${1:-$(dirname "$0")/../../build}
"$build/bench/xml_bench" --benchmark_repetitions=9 --benchmark_report_aggregates_only=true \
  --benchmark_format=csv 2>/dev/null |
  awk -F, '/_median"/ { gsub(/"/, "", $1); sub(/_median/, "", $1); t[$1] = $3 }
    END {
      check = t["Check/1048576"]; flat = t["Parse/1048576/2"]; deep = t["Parse/1048576/255"]
      printf "check %.3f ms  parse flat %.3f ms  parse 255 deep %.3f ms\n", check, flat, deep
      printf "check / parse: %.3f   parse deep / parse flat: %.2f\n", check / flat, deep / flat
    }'
