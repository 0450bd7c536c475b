#!/usr/bin/env bash
# The demo: the plug-in and the stand-ins it stands on, run for real on this machine.
#   samples/demo.sh [BUILD_DIR]      (./run demo builds first and calls this)
# The silencer command "BronSIL" is registered, but its workflow is the next piece of work; until it lands the
# demo walks through the same road by hand: start-up in the CAD host, the configurator page and export for a
# duct of the sample drawing, the product database files, the product browser, and Vexor's insertion command.
set -euo pipefail
SRC=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$(cd "${1:-$SRC/build}" && pwd)
BIN=$BUILD/bin
DEPLOY=$BUILD/deploy
OUT=$BUILD/demo
rm -rf "$OUT" && mkdir -p "$OUT"
WORK=$(mktemp -d)
CONFIGURATOR_PID=""
cleanup() {
  [ -n "$CONFIGURATOR_PID" ] && kill "$CONFIGURATOR_PID" 2>/dev/null && wait "$CONFIGURATOR_PID" 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT

step() { printf '\n== %s\n' "$*"; }

step "1. The CAD host loads the 2018 loader: menu, companion libraries and the plug-in"
"$BIN/cadhost" --release 22 --load "$DEPLOY/Brondel_Load_R22_x64.arx" --script "$SRC/samples/loader.scr"

step "2. The configurator (the supplier's web server) on loopback"
mkdir -p "$WORK/cfg"
"$BIN/configurator" --port 0 --quiet --catalogue "$SRC/samples/catalogue.xml" --data-dir "$WORK/cfg" \
  > "$WORK/configurator.out" 2>&1 &
CONFIGURATOR_PID=$!
base=""
for _ in $(seq 1 100); do
  base=$(sed -n 's/^configurator: listening on \(http[^ ]*\).*/\1/p' "$WORK/configurator.out")
  [ -n "$base" ] && break
  kill -0 "$CONFIGURATOR_PID" 2>/dev/null || { cat "$WORK/configurator.out"; exit 1; }
  sleep 0.1
done
[ -n "$base" ] || { echo "the configurator did not start"; cat "$WORK/configurator.out"; exit 1; }
cat "$WORK/configurator.out"

# The duct 1A3 of the sample drawing: round, 250 mm, 180.5 l/s.
sid=$(printf '%s' "demo-$$-$(date +%s)" | md5sum | cut -c1-32)
page="$base?action=ljudprog&vxsid=$sid&diameter=250&airflow=180.5"
echo "configurator page for duct 1A3: $page"
curl -fsS "$page" -o "$OUT/configurator_page.html"
echo "page saved: $OUT/configurator_page.html ($(grep -c 'Choose' "$OUT/configurator_page.html") lines offering a choice)"

step "3. The product browser shows the page; Export ends it with exit code 1"
if command -v xvfb-run >/dev/null && command -v xdotool >/dev/null; then
  cat > "$WORK/browse.sh" <<EOF
#!/usr/bin/env bash
"$DEPLOY/ProductBrowser_x64.exe" 'run /BronSIL "$page" "Brondel Vexor plugin 2019.6.1"' &
pid=\$!
win=""
for _ in \$(seq 1 150); do
  win=\$(xdotool search --name "^Brondel Vexor plugin 2019.6.1\$" 2>/dev/null | head -n1 || true)
  [ -n "\$win" ] && break
  sleep 0.2
done
sleep 4   # let the page arrive after the waiting page
import -window root "$OUT/product_browser.png" 2>/dev/null || true
if [ -n "\$win" ]; then
  # Export sits at the bottom left of the client area: press it as the designer would.
  h=\$(xdotool getwindowgeometry --shell "\$win" | sed -n 's/^HEIGHT=//p')
  xdotool mousemove --sync --window "\$win" 30 \$((h - 18)) click 1
else
  kill \$pid
fi
wait \$pid; echo "product browser exit code: \$?"
EOF
  chmod +x "$WORK/browse.sh"
  HOME=$WORK XDG_CACHE_HOME=$WORK/cache XDG_DATA_HOME=$WORK/data timeout 120 \
    xvfb-run -a -s "-screen 0 1024x768x24" "$WORK/browse.sh" 2>/dev/null || echo "(the product browser could not be shown here)"
  [ -f "$OUT/product_browser.png" ] && echo "screenshot: $OUT/product_browser.png"
else
  echo "(no Xvfb here: skipped)"
fi

step "4. The designer chose a silencer (here through the control route): the export document"
curl -fsS -d "vxsid=$sid&id=BSR-250-600" "${base%/vexor}/control/choose" -o /dev/null
curl -fsS "$base/export/$sid.xml" -o "$OUT/output.xml"
head -c 600 "$OUT/output.xml"; echo " ..."

step "5. The product database files named by the export"
ddq=$(sed -n 's:.*<DdqFileUrl>\(.*\)</DdqFileUrl>.*:\1:p' "$OUT/output.xml" | sed 's/&amp;/\&/g')
qpd=$(sed -n 's:.*<QpdFileUrl>\(.*\)</QpdFileUrl>.*:\1:p' "$OUT/output.xml" | sed 's/&amp;/\&/g')
curl -fsS "$ddq" -o "$OUT/output.ddq"
curl -fsS "$qpd" -o "$OUT/output.qpd"
"$BIN/qbase" list "$OUT/output.qpd" | head -n 8

step "6. Vexor in the drawing: the plug-in loaded, a project product inserted with VEXOSILX"
printf 'BronSIL\nVEXOSILX\nSIL-250-900\nBRON1\n1A3\nQUIT\n' > "$WORK/insert.scr"
"$BIN/cadhost" --drawing "$SRC/samples/office_drawing.xml" --load "$BUILD/lib/vexor_standin.arx" \
  --load "$DEPLOY/Brondel_R23_x64.arx" --script "$WORK/insert.scr" --save-drawing "$OUT/office_after.xml"
echo "drawing saved: $OUT/office_after.xml ($(grep -c 'EWAPART_SILENCER' "$OUT/office_after.xml") silencer part)"

printf '\nThe demo ran every piece the silencer command will use. The command "BronSIL" itself (duct pick,\n'
printf 'browser, export, user code, import, installation in one transaction) is the next piece of work.\n'
