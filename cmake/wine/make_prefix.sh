#!/bin/sh
# Makes the build's own Wine prefix, quiet and self-contained: no .NET or HTML engine installers, no menu
# entries or file associations on the desktop, no crash dialog, windows placed by the program itself.
# Usage: make_prefix.sh <prefix folder> <stamp file>
set -eu
prefix=$1
stamp=$2
export WINEPREFIX="$prefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
rm -rf "$prefix"
mkdir -p "$prefix"
wineboot --init >/dev/null 2>&1 || wine wineboot --init >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\DllOverrides' /v winemenubuilder.exe /t REG_SZ /d '' /f >/dev/null 2>&1
wineserver -w
touch "$stamp"
