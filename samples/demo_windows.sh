#!/usr/bin/env bash
# The demo on Windows programs: "BronSIL" run end to end by the Windows build under Wine.
#   samples/demo_windows.sh [LINUX_BUILD_DIR] [WINDOWS_BUILD_DIR]      (./run demo-windows builds both first)
# The configurator (a Linux program) runs on loopback; cadhost.exe opens the sample office drawing with the
# Vexor stand-in and Brondel_R23_x64.arx; "BronSIL" picks the duct 1A3 and starts the real
# ProductBrowser_x64.exe. Wine has no HTML engine, so the page stays blank: the designer's choice reaches the
# configurator through its control route for the browser's session (read from the browser's command line), and
# Enter presses the browser's own Export button. The downloads go through Wine's WinINet, the user-code dialog
# is answered from the script, the product goes into output.qpd and VEXOSILX places the silencer.
# Outputs in WINDOWS_BUILD_DIR/demo/.
set -euo pipefail
SRC=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$(cd "${1:-$SRC/build}" && pwd)
WINBUILD=$(cd "${2:-$SRC/build-win}" && pwd)
WINE_RUN=$WINBUILD/wine/wine_run
OUT=$WINBUILD/demo
rm -rf "$OUT" && mkdir -p "$OUT"
WORK=$(mktemp -d)
. "$SRC/samples/configurator_on_loopback.sh"
cleanup() {
  stop_configurator
  rm -rf "$WORK"
}
trap cleanup EXIT

step() { printf '\n== %s\n' "$*"; }
# Wine's name of a Linux path: drive Z: is the root.
winpath() { printf 'Z:%s' "$(realpath -m "$1")" | tr '/' '\\'; }

for f in "$BUILD/bin/configurator" "$WINE_RUN" "$WINBUILD/bin/cadhost.exe" "$WINBUILD/bin/vexor_standin.arx" \
  "$WINBUILD/bin/qbase.exe" "$WINBUILD/deploy/Brondel_R23_x64.arx" "$WINBUILD/deploy/ProductBrowser_x64.exe"; do
  [ -e "$f" ] || { echo "demo-windows: $f is missing; run ./run demo-windows, which builds both"; exit 1; }
done
command -v xvfb-run >/dev/null && command -v xdotool >/dev/null || { echo "demo-windows: needs xvfb-run and xdotool"; exit 1; }

step "1. The configurator (the supplier's web server, a Linux program) on loopback"
start_configurator "$BUILD/bin/configurator" "$WORK/configurator.out" --catalogue "$SRC/samples/catalogue.xml"
base=$CONFIGURATOR_BASE token=$CONFIGURATOR_TOKEN
grep -v 'control token' "$WORK/configurator.out" || true
export BRONDEL_CONFIGURATOR_URL=$base

# A deployment folder with the work folder "Brondel" beside the plug-in, so that what the command downloads
# stays there to be looked at.
mkdir -p "$WORK/deploy/Brondel"
cp -r "$WINBUILD/deploy/." "$WORK/deploy/"

cat > "$WORK/command.scr" <<'EOF'
BronSIL
1A3
press 1
1A3
QUIT
EOF

# The designer: waits for the product browser, chooses the catalogue's first silencer for the browser's session
# and presses Enter on Export, where the dialog's focus starts.
cat > "$WORK/designer.sh" <<EOF
#!/usr/bin/env bash
pid=""
for _ in \$(seq 1 600); do
  # Wine shows a program's Windows command line as its process's: the plug-in starts the browser with
  # "run /BronSIL <page address> <title>".
  pid=\$(pgrep -f '^run /BronSIL ' | head -n1 || true)
  [ -n "\$pid" ] && break
  sleep 0.2
done
[ -n "\$pid" ] || { echo "designer: the product browser did not start" >&2; exit 1; }
page=\$(tr '\0' '\n' < /proc/\$pid/cmdline | grep -o 'http://[^" ]*' | head -n1)
vxsid=\$(printf '%s' "\$page" | sed -n 's/.*[?&]vxsid=\([0-9A-Fa-f]*\).*/\1/p')
[ -n "\$vxsid" ] || { echo "designer: no session on the browser's command line" >&2; exit 1; }
# The first silencer the page offers for the duct, as the designer would choose it.
first=\$(curl -s "\$page" | grep -o 'name="id" value="[^"]*"' | head -n1 | sed 's/.*value="\([^"]*\)"/\1/')
[ -n "\$first" ] || { echo "designer: the page offers no silencer" >&2; exit 1; }
echo "designer: chooses \$first for session \$vxsid"
curl -s -f -H "X-Control-Token: $token" -d "vxsid=\$vxsid&id=\$first" "${base%/vexor}/control/choose" >/dev/null ||
  { echo "designer: the configurator refused the choice" >&2; exit 1; }
win=""
for _ in \$(seq 1 300); do
  win=\$(xdotool search --onlyvisible --name '^Brondel Vexor plugin' 2>/dev/null | head -n1 || true)
  [ -n "\$win" ] && break
  sleep 0.2
done
[ -n "\$win" ] || { echo "designer: no browser window" >&2; exit 1; }
sleep 2
import -window root "$OUT/product_browser.png" 2>/dev/null || true
xdotool windowfocus --sync "\$win" key Return
EOF

DRAWING=$(winpath "$SRC/samples/office_drawing.xml")
# The Vexor stand-in's library imports the product-database library, which Vexor would bring along: here the
# deployment's.
export WINEPATH=$(winpath "$WORK/deploy")
cat > "$WORK/headless.sh" <<EOF
#!/usr/bin/env bash
"$WORK/designer.sh" &
"$WINE_RUN" "$WINBUILD/bin/cadhost.exe" --drawing "$DRAWING" --load "$(winpath "$WINBUILD/bin/vexor_standin.arx")" \\
  --load "$(winpath "$WORK/deploy/Brondel_R23_x64.arx")" --script "$(winpath "$WORK/command.scr")" \\
  --save-drawing "$(winpath "$OUT/office_after.xml")" > "$OUT/transcript.txt" 2>&1
echo \$? > "$WORK/cadhost.status"
wait
# Wine's own processes of the prefix end while the display is still there.
WINEPREFIX="$WINBUILD/wine/prefix" wineserver -k 2>/dev/null || true
EOF
chmod +x "$WORK/designer.sh" "$WORK/headless.sh"

step "2. BronSIL in cadhost.exe under Wine: duct 1A3, the product browser, Export, user code, import, VEXOSILX"
timeout 600 xvfb-run -a -s "-screen 0 1024x768x24" "$WORK/headless.sh" || true
status=$(cat "$WORK/cadhost.status" 2>/dev/null || echo "?")

step "3. The transcript of cadhost.exe (exit code $status)"
tr -d '\r' < "$OUT/transcript.txt"

step "4. The records of the product database the command imported (output.qpd)"
if [ -f "$WORK/deploy/Brondel/output.qpd" ]; then
  cp "$WORK/deploy/Brondel/"output.* "$OUT/"
  "$WINE_RUN" "$WINBUILD/bin/qbase.exe" list "$(winpath "$OUT/output.qpd")" | tr -d '\r'
else
  echo "(the command wrote no output.qpd)"
fi

step "5. What is left"
silencers=0
[ -f "$OUT/office_after.xml" ] && silencers=$(grep -c 'EWAPART_SILENCER' "$OUT/office_after.xml" || true)
echo "drawing saved: $OUT/office_after.xml ($silencers silencer parts)"
echo "transcript: $OUT/transcript.txt"
[ "$status" = 0 ] && [ "$silencers" != 0 ] || { echo "demo-windows: the silencer was not placed" >&2; exit 1; }
