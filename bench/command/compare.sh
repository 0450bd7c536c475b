#!/usr/bin/env bash
# What the "BronSIL" command adds after the product browser's Export, against the same three downloads made by
# curl, in one run on loopback with a 10 MiB product database.
#   bench/command/compare.sh [build dir] [rounds]        (defaults: the tree's build/, 7; from any folder)
# Each round, interleaved: the command with a browser stand-in that exports at once (duct pick, browser,
# export, user code, import, installation up to VEXOSILX queued), the same command with a browser that cancels
# (everything before Export), and curl fetching the export document, the dictionary and the database.
# The command's share after Export is the difference of the first two; the ratio is its median over the
# median of curl's three downloads. Goal: at most 1.10.
set -euo pipefail
BUILD=$(cd "${1:-$(dirname "$0")/../../build}" && pwd)
ROUNDS=${2:-7}
SRC=$(cd "$(dirname "$0")/../.." && pwd)
STANDIN=$BUILD/tests/workflow_browser_standin
for f in "$BUILD/bin/cadhost" "$BUILD/bin/configurator" "$BUILD/lib/vexor_standin.arx" "$BUILD/deploy/Brondel_R23_x64.arx" "$STANDIN"; do
  [ -e "$f" ] || { echo "missing $f: build the tree first" >&2; exit 1; }
done
WORK=$(mktemp -d)
# shellcheck source=../../samples/configurator_on_loopback.sh
source "$SRC/samples/configurator_on_loopback.sh"
cleanup() {
  stop_configurator
  rm -rf "$WORK"
}
trap cleanup EXIT

start_configurator "$BUILD/bin/configurator" "$WORK/configurator.out" --database-size 10485760
base=$CONFIGURATOR_BASE
token=$CONFIGURATOR_TOKEN
export BRONDEL_CONFIGURATOR_URL=$base

# A deployment folder with the browser stand-in; temporary work folders under $WORK/tmp.
mkdir -p "$WORK/deploy" "$WORK/tmp"
for f in Brondel_R23_x64.arx Qbase640.dll Vivev640.dll; do cp "$BUILD/deploy/$f" "$WORK/deploy/"; done
cp "$SRC/src/browser/Please_wait.html" "$WORK/deploy/"
cp "$STANDIN" "$WORK/deploy/ProductBrowser_x64.exe"
printf 'BronSIL\n1A3\npress 1\nQUIT\n' > "$WORK/export.scr"
printf 'BronSIL\n1A3\nQUIT\n' > "$WORK/cancel.scr"

now() { date +%s%N; }
command_run() { # command_run <script> <exit code of the browser>
  BROWSER_STANDIN_CHOOSE=BSR-250-600 BROWSER_STANDIN_EXIT=$2 TMPDIR=$WORK/tmp \
    "$BUILD/bin/cadhost" --drawing "$SRC/samples/office_drawing.xml" --load "$BUILD/lib/vexor_standin.arx" \
    --load "$WORK/deploy/Brondel_R23_x64.arx" --script "$1" > "$WORK/last.txt" 2>&1
}
curl_run() {
  local sid=bench$1
  curl -fsS -H "X-Control-Token: $token" -d "vxsid=$sid&id=BSR-250-600" "${base%/vexor}/control/choose" -o /dev/null
  local start; start=$(now)
  curl -fsS "$base/export/$sid.xml" -o "$WORK/output.xml"
  curl -fsS "$base/files/brondel.ddq?vxsid=$sid" -o "$WORK/output.ddq"
  curl -fsS "$base/files/brondel.qpd?vxsid=$sid" -o "$WORK/output.qpd"
  echo $(( $(now) - start ))
}

: > "$WORK/after_export" ; : > "$WORK/curl"
for round in $(seq 1 "$ROUNDS"); do
  t0=$(now); command_run "$WORK/export.scr" 1; t1=$(now)
  grep -q 'VEXOSILX' "$WORK/last.txt" || { echo "round $round: the command did not reach VEXOSILX:" >&2; cat "$WORK/last.txt" >&2; exit 1; }
  command_run "$WORK/cancel.scr" 0; t2=$(now)
  echo $(( (t1 - t0) - (t2 - t1) )) >> "$WORK/after_export"
  curl_run "$round" >> "$WORK/curl"
done
median() { sort -n "$1" | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
command_ns=$(median "$WORK/after_export")
curl_ns=$(median "$WORK/curl")
awk -v c="$command_ns" -v d="$curl_ns" -v n="$ROUNDS" -v size="$(stat -c %s "$WORK/output.qpd")" 'BEGIN {
  printf "product database: %.1f MiB; %d rounds\n", size / 1048576, n
  printf "median: command after Export %.1f ms, curl three downloads %.1f ms, ratio %.2f (goal <= 1.10)\n", c / 1e6, d / 1e6, c / d
}'
