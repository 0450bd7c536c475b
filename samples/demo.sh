#!/usr/bin/env bash
# The demo: the silencer command "BronSIL" run end to end in the CAD host, for real, on this machine.
#   samples/demo.sh [BUILD_DIR]      (./run demo builds first and calls this)
# The configurator runs on loopback; cadhost opens the sample office drawing with the Vexor stand-in and the
# plug-in; "BronSIL" picks the duct 1A3, the real product browser shows the configurator page, a silencer is
# chosen and exported, the user code confirmed, the product imported and inserted with VEXOSILX.
# With a display and a terminal the browser opens on your screen and you choose and press Export yourself;
# otherwise it runs under Xvfb and the demo chooses the first silencer and presses Export by keyboard.
set -euo pipefail
SRC=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$(cd "${1:-$SRC/build}" && pwd)
BIN=$BUILD/bin
DEPLOY=$BUILD/deploy
OUT=$BUILD/demo
rm -rf "$OUT" && mkdir -p "$OUT"
WORK=$(mktemp -d)
. "$SRC/samples/configurator_on_loopback.sh"
cleanup() {
  stop_configurator
  rm -rf "$WORK"
}
trap cleanup EXIT

step() { printf '\n== %s\n' "$*"; }
for f in "$BIN/cadhost" "$BIN/configurator" "$BIN/qbase" "$BUILD/lib/vexor_standin.arx" \
  "$DEPLOY/Brondel_R23_x64.arx" "$DEPLOY/ProductBrowser_x64.exe"; do
  [ -e "$f" ] || { echo "demo: $f is missing; build with ./run build (the product browser needs the GUI build)"; exit 1; }
done

# The project's silencer products, read from a drawing's Vexor model: user code, key and where the product's data
# is (a database file, or the record the project keeps of a product added from a file).
products() {
  tr -d '\n' < "$1" | grep -o '<QPDClass>[[:space:]]*<Name>dSilencerType</Name>.*' | sed 's:</QPDClass>.*::' |
    grep -o '<Part>.*' | sed 's:</Part>:&\n:g' |
    sed -n -e 's:.*<Usercode>\([^<]*\)</Usercode>.*<ProductKey>\([^<]*\)</ProductKey>.*<QPD>\([^<]*\)</QPD>.*:  \1  \2  \3:p' \
      -e 's:.*<Usercode>\([^<]*\)</Usercode>.*<ProductKey>\([^<]*\)</ProductKey>.*<Record>.*:  \1  \2  (its record, kept in the project):p'
}

step "1. The configurator (the supplier's web server) on loopback"
start_configurator "$BIN/configurator" "$WORK/configurator.out" --catalogue "$SRC/samples/catalogue.xml"
base=$CONFIGURATOR_BASE
cat "$WORK/configurator.out"
export BRONDEL_CONFIGURATOR_URL=$base

# A deployment folder for the demo, with the default work folder "Brondel" beside the plug-in, so that what
# the command downloads (output.xml, output.ddq, output.qpd) stays there to be looked at.
mkdir -p "$WORK/deploy"
cp -r "$DEPLOY/." "$WORK/deploy/"
rm -rf "$WORK/deploy/Brondel" && mkdir "$WORK/deploy/Brondel"

step "2. The project's silencer products before the command"
products "$SRC/samples/office_drawing.xml"

# The CAD host's input: the command, the duct 1A3, then (after the browser) the user-code dialog's OK and the
# insertion point that VEXOSILX asks for.
cat > "$WORK/command.scr" <<'EOF'
BronSIL
1A3
press 1
1A3
QUIT
EOF
cat > "$WORK/run_command.sh" <<EOF
#!/usr/bin/env bash
"$BIN/cadhost" --drawing "$SRC/samples/office_drawing.xml" --load "$BUILD/lib/vexor_standin.arx" \\
  --load "$WORK/deploy/Brondel_R23_x64.arx" --script "$WORK/command.scr" --save-drawing "$OUT/office_after.xml" \\
  > "$OUT/transcript.txt" 2>&1
echo \$? > "$WORK/cadhost.status"
EOF
# Under Xvfb: wait for the browser's window and its configurator page, choose the first silencer and press
# Export with the keyboard, as the designer can: Tab to the page's first Choose button and Space; Shift+Tab
# leaves the page for Cancel, a second Shift+Tab goes to Export, and Enter presses it.
cat > "$WORK/designer.sh" <<EOF
#!/usr/bin/env bash
win=""
for _ in \$(seq 1 300); do
  win=\$(xdotool search --onlyvisible --name '^Brondel Vexor plugin' 2>/dev/null | head -n1 || true)
  [ -n "\$win" ] && break
  sleep 0.2
done
[ -n "\$win" ] || exit 1
# The configurator page has replaced the waiting page once its header's colour is at the top right.
w=\$(xdotool getwindowgeometry --shell "\$win" | sed -n 's/^WIDTH=//p')
for _ in \$(seq 1 240); do
  import -window "\$win" -crop "1x1+\$((w - 40))+12" txt:- 2>/dev/null | grep -q 'srgb(31,78,121)' && break
  sleep 0.5
done
key() { xdotool windowfocus --sync "\$win" key "\$1"; sleep 1; }
key Tab
key space
sleep 1
import -window root "$OUT/product_browser.png" 2>/dev/null || true
key shift+Tab
key shift+Tab
key Return
EOF
chmod +x "$WORK/run_command.sh" "$WORK/designer.sh"

step "3. BronSIL in the CAD host: duct 1A3, the product browser, Export, user code, import, VEXOSILX"
export HOME=${HOME:-$WORK} XDG_CACHE_HOME=$WORK/cache XDG_DATA_HOME=$WORK/data
if [ -n "${DISPLAY:-}" ] && [ -t 0 ] && [ -t 1 ]; then
  echo "The product browser opens on your display: choose a silencer on the page, then press Export."
  "$WORK/run_command.sh"
else
  command -v xvfb-run >/dev/null && command -v xdotool >/dev/null || { echo "demo: needs xvfb-run and xdotool"; exit 1; }
  cat > "$WORK/headless.sh" <<EOF
#!/usr/bin/env bash
"$WORK/designer.sh" &
"$WORK/run_command.sh"
wait
EOF
  chmod +x "$WORK/headless.sh"
  timeout 300 xvfb-run -a -s "-screen 0 1024x768x24" "$WORK/headless.sh"
fi
status=$(cat "$WORK/cadhost.status" 2>/dev/null || echo "?")

step "4. The transcript of the CAD host (exit code $status)"
cat "$OUT/transcript.txt"

step "5. The project's silencer products after the command"
if [ -f "$OUT/office_after.xml" ]; then products "$OUT/office_after.xml"; else echo "(the drawing was not saved)"; fi

step "6. The records of the product database the command imported (output.qpd)"
if [ -f "$WORK/deploy/Brondel/output.qpd" ]; then
  cp "$WORK/deploy/Brondel/"output.* "$OUT/"
  "$BIN/qbase" list "$OUT/output.qpd"
else
  echo "(the command wrote no output.qpd)"
fi

step "7. What is left"
echo "drawing saved: $OUT/office_after.xml ($(grep -c 'EWAPART_SILENCER' "$OUT/office_after.xml" 2>/dev/null || echo 0) silencer parts)"
[ -f "$OUT/product_browser.png" ] && echo "screenshot of the page: $OUT/product_browser.png"
echo "transcript: $OUT/transcript.txt"
