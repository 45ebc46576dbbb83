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
  # Xvfb picks a free display itself and writes its number out, so other
  # X servers on the machine are never in the way.
  rm -f "$build/xvfb.number"
  setsid Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3>"$build/xvfb.number" >"$build/xvfb.log" 2>&1 </dev/null &
  echo $! >"$pidfile"
  i=0
  while [ ! -s "$build/xvfb.number" ]; do
    i=$((i + 1))
    if [ $i -gt 100 ]; then echo "Xvfb did not start" >&2; cat "$build/xvfb.log" >&2; exit 1; fi
    sleep 0.1
  done
  n=$(tr -d '\n ' <"$build/xvfb.number")
  echo ":$n" >"$build/xvfb.display"
  echo "Xvfb on :$n"
  ;;
stop)
  if [ -f "$pidfile" ]; then kill "$(cat "$pidfile")" 2>/dev/null || true; fi
  rm -f "$pidfile" "$build/xvfb.display" "$build/xvfb.number"
  ;;
esac
