#!/bin/sh
# benches.sh start|stop BUILD_DIR [COUNT]: the test benches of a build
# folder, so that test programs run side by side without sharing anything but
# the Unix file system. Each bench is a Wine prefix with its own wineserver,
# small drive and private X server (wine-bench.sh, xvfb.sh): its registry,
# its %LOCALAPPDATA%, its one-instance mutex and its windows are its own.
# Bench 0 is the build folder itself (BUILD_DIR/wineprefix, the prefix that
# wine-run uses by hand); bench k is BUILD_DIR/test-bench-k, whose prefix is
# copied from the first once (a copy takes a second, a new prefix ten).
# While they run, BUILD_DIR/benches holds their number; wine-run gives each
# test program a bench that no other program holds.
set -eu
cmd=$1
build=$(cd "$2" && pwd)  # Wine takes only an absolute prefix
count=${3:-1}
here=$(cd "$(dirname "$0")" && pwd)

bench_dir() {
  if [ "$1" -eq 0 ]; then echo "$build"; else echo "$build/test-bench-$1"; fi
}

case "$cmd" in
start)
  rm -f "$build/benches"
  copies=""
  k=1
  while [ "$k" -lt "$count" ]; do
    [ -f "$(bench_dir "$k")/wineprefix/.tallix-ready-2" ] || copies="$copies $k"
    k=$((k + 1))
  done
  if [ -n "$copies" ] || [ ! -f "$build/wineprefix/.tallix-ready-2" ]; then
    # The first prefix is made (when missing) and its server stopped, so
    # that its registry is on disk before it is copied.
    "$here/wine-bench.sh" start "$build" >/dev/null
    "$here/wine-bench.sh" stop "$build"
    for k in $copies; do
      dir=$(bench_dir "$k")
      rm -rf "$dir/wineprefix"
      mkdir -p "$dir"
      cp -a "$build/wineprefix" "$dir/wineprefix"
    done
  fi
  pids=""
  k=0
  while [ "$k" -lt "$count" ]; do
    dir=$(bench_dir "$k")
    (
      "$here/xvfb.sh" start "$dir" >/dev/null
      "$here/wine-bench.sh" start "$dir" "$build/bin"
    ) &
    pids="$pids $!"
    k=$((k + 1))
  done
  status=0
  for pid in $pids; do wait "$pid" || status=1; done
  [ "$status" -eq 0 ] || exit 1
  echo "$count" >"$build/benches"
  echo "benches: $count"
  ;;
stop)
  rm -f "$build/benches"
  # Every bench there is, also those of a larger count before.
  for dir in "$build" "$build"/test-bench-*; do
    [ -d "$dir/wineprefix" ] || continue
    "$here/wine-bench.sh" stop "$dir"
    "$here/xvfb.sh" stop "$dir"
  done
  ;;
esac
