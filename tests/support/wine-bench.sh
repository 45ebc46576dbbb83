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
  [ -f "$WINEPREFIX/.tallix-ready" ] || rm -rf "$WINEPREFIX"
  mkdir -p "$WINEPREFIX"
  # The server and the prefix's system services start here, detached from
  # any test's output: a service started by a test would inherit its pipe
  # and keep ctest waiting for as long as the persistent server lives.
  wineserver -p </dev/null >/dev/null 2>&1 || true  # one may already be running
  wineboot --init </dev/null >/dev/null 2>&1
  if [ ! -f "$WINEPREFIX/.tallix-ready" ]; then
    # Without this, Wine reports every dot-file as hidden.
    wine reg add 'HKCU\Software\Wine' /v ShowDotFiles /d Y /f </dev/null >/dev/null 2>&1
    touch "$WINEPREFIX/.tallix-ready"
  fi
  keeper="$build/bin/DesktopKeeper.exe"
  [ -f "$keeper" ] && setsid wine "$keeper" </dev/null >/dev/null 2>&1 &
  ;;
stop)
  wineserver -k 2>/dev/null || true
  ;;
esac
