#!/bin/sh
# xvfb.sh start|stop BUILD_DIR: a private X server for the UI tests. The
# display in use is written to BUILD_DIR/xvfb.display.
set -eu
cmd=$1
build=$2
pidfile="$build/xvfb.pid"
case "$cmd" in
start)
  if [ -f "$pidfile" ] && kill -0 "$(cat "$pidfile")" 2>/dev/null; then exit 0; fi
  n=90
  while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
  setsid Xvfb ":$n" -screen 0 1600x1200x24 -nolisten tcp >"$build/xvfb.log" 2>&1 </dev/null &
  echo $! >"$pidfile"
  i=0
  while [ ! -e "/tmp/.X11-unix/X$n" ]; do
    i=$((i + 1))
    if [ $i -gt 100 ]; then echo "Xvfb did not start" >&2; cat "$build/xvfb.log" >&2; exit 1; fi
    sleep 0.1
  done
  echo ":$n" >"$build/xvfb.display"
  echo "Xvfb on :$n"
  ;;
stop)
  if [ -f "$pidfile" ]; then kill "$(cat "$pidfile")" 2>/dev/null || true; fi
  rm -f "$pidfile" "$build/xvfb.display"
  ;;
esac
