#!/bin/sh
# wine-bench.sh start|stop BUILD_DIR: the Wine prefix of a build folder,
# made once, and one wineserver kept alive for a test run.
set -eu
cmd=$1
build=$2
export WINEPREFIX="$build/wineprefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=d;mshtml=d"
[ -f "$build/xvfb.display" ] && DISPLAY=$(cat "$build/xvfb.display") && export DISPLAY
case "$cmd" in
start)
  if [ ! -f "$WINEPREFIX/.tallix-ready" ]; then
    rm -rf "$WINEPREFIX"
    wineboot --init >/dev/null 2>&1
    # Without this, Wine reports every dot-file as hidden.
    wine reg add 'HKCU\Software\Wine' /v ShowDotFiles /d Y /f >/dev/null 2>&1
    wineserver -w
    touch "$WINEPREFIX/.tallix-ready"
  fi
  wineserver -p
  ;;
stop)
  wineserver -k 2>/dev/null || true
  ;;
esac
