#!/bin/sh
# Runs the tests of a Windows build under Wine, in the build's own prefix: one Wine server for the whole run,
# and Wine's own services started before the first test, so that none of them holds a test's output open.
# Usage: run_tests.sh <build-win folder> [ctest options...]  (under a display: windows need one)
set -u
build=$1
shift
export WINEPREFIX="$build/wine/prefix"
export WINEDEBUG=-all
wineserver -p
"$build/wine/wine_run" wineboot >/dev/null 2>&1
(cd "$build" && ctest --output-on-failure --no-tests=error "$@")
rc=$?
wineserver -k
exit $rc
