#!/usr/bin/env bash
# The designer's wait: how long the host's messages wait for the command thread while "BronSIL" downloads,
# with the configurator's answers paced to 2 MiB/s by a loopback relay and a 10 MiB product database.
#   bench/wait/designer_wait.sh [build dir] [rounds]        (defaults: the tree's build/, 5; from any folder)
# Each round runs the command up to VEXOSILX queued in cadhost with --report-message-wait (a probe keeps one
# message posted while a download's progress meter is shown and records how long it waited) and prints the
# longest wait of the round. Its peer, from the same rounds: the longest download, which is how long the
# command thread took no message when the transfer ran on it. Goal: a longest wait of at most 50 ms.
set -euo pipefail
BUILD=$(cd "${1:-$(dirname "$0")/../../build}" && pwd)
ROUNDS=${2:-5}
RATE=$((2 * 1048576))
SRC=$(cd "$(dirname "$0")/../.." && pwd)
STANDIN=$BUILD/tests/workflow_browser_standin
for f in "$BUILD/bin/cadhost" "$BUILD/bin/configurator" "$BUILD/bench/throttled_proxy" "$BUILD/lib/vexor_standin.arx" \
  "$BUILD/deploy/Brondel_R23_x64.arx" "$STANDIN"; do
  [ -e "$f" ] || { echo "missing $f: build the tree first" >&2; exit 1; }
done
WORK=$(mktemp -d)
PIDS=()
cleanup() {
  for pid in "${PIDS[@]}"; do kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null; done
  rm -rf "$WORK"
}
trap cleanup EXIT

wait_for_line() { # wait_for_line <file> <sed expression that prints the wanted part>
  local found=""
  for _ in $(seq 1 300); do
    found=$(sed -n "$2" "$1")
    [ -n "$found" ] && break
    sleep 0.1
  done
  [ -n "$found" ] || { cat "$1" >&2; return 1; }
  echo "$found"
}

"$BUILD/bin/configurator" --port 0 --quiet --database-size 10485760 > "$WORK/configurator.out" 2>&1 &
PIDS+=($!)
base=$(wait_for_line "$WORK/configurator.out" 's/^configurator: listening on \(http[^ ]*\).*/\1/p')
port=$(echo "$base" | sed -n 's|^http://127\.0\.0\.1:\([0-9]*\)/.*|\1|p')
[ -n "$port" ] || { echo "unexpected configurator address $base" >&2; exit 1; }
"$BUILD/bench/throttled_proxy" "$port" "$RATE" > "$WORK/proxy.out" 2>&1 &
PIDS+=($!)
relay=$(wait_for_line "$WORK/proxy.out" 's/^throttled_proxy: listening on \(127[0-9.:]*\)$/\1/p')
export BRONDEL_CONFIGURATOR_URL=http://$relay/${base#http://*/}

mkdir -p "$WORK/deploy" "$WORK/tmp"
for f in Brondel_R23_x64.arx Qbase640.dll Vivev640.dll; do cp "$BUILD/deploy/$f" "$WORK/deploy/"; done
cp "$SRC/src/browser/Please_wait.html" "$WORK/deploy/"
cp "$STANDIN" "$WORK/deploy/ProductBrowser_x64.exe"
printf 'BronSIL\n1A3\npress 1\nQUIT\n' > "$WORK/export.scr"

: > "$WORK/wait"; : > "$WORK/meter"; : > "$WORK/checks"
for round in $(seq 1 "$ROUNDS"); do
  BROWSER_STANDIN_CHOOSE=BSR-250-600 BROWSER_STANDIN_EXIT=1 TMPDIR=$WORK/tmp \
    "$BUILD/bin/cadhost" --report-message-wait --drawing "$SRC/samples/office_drawing.xml" \
    --load "$BUILD/lib/vexor_standin.arx" --load "$WORK/deploy/Brondel_R23_x64.arx" --script "$WORK/export.scr" \
    > "$WORK/last.txt" 2>&1
  grep -q 'VEXOSILX' "$WORK/last.txt" || { echo "round $round: the command did not reach VEXOSILX:" >&2; cat "$WORK/last.txt" >&2; exit 1; }
  line=$(grep '^cadhost: message wait: ' "$WORK/last.txt") || { echo "round $round: no report" >&2; exit 1; }
  meters=$(echo "$line" | sed -n 's/.*: \([0-9]*\) progress meters.*/\1/p')
  [ "$meters" -eq 3 ] || { echo "round $round: $meters progress meters, not 3: $line" >&2; exit 1; }
  echo "$line" | sed -n 's/.*longest wait \([0-9.]*\) ms.*/\1/p' >> "$WORK/wait"
  echo "$line" | sed -n 's/.*between break checks \([0-9.]*\) ms.*/\1/p' >> "$WORK/checks"
  echo "$line" | sed -n 's/.*longest meter \([0-9.]*\) ms.*/\1/p' >> "$WORK/meter"
  echo "round $round: ${line#cadhost: message wait: }"
done
median() { sort -g "$1" | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
awk -v w="$(median "$WORK/wait")" -v c="$(median "$WORK/checks")" -v m="$(median "$WORK/meter")" -v n="$ROUNDS" \
  -v rate="$RATE" 'BEGIN {
  printf "served at %.1f MiB/s; %d rounds\n", rate / 1048576, n
  printf "median: longest message wait %.1f ms (goal <= 50), longest between break checks %.1f ms\n", w, c
  printf "median: longest download %.1f ms (the wait with the transfer on the command thread), ratio %.4f\n", m, w / m
}'
