#!/bin/sh
# wine-bench.sh start|stop BUILD_DIR [PROGRAMS_DIR]: the Wine prefix of a
# build folder, made once, and one wineserver kept alive for a test run.
# Where mounting is allowed (root), a 16 MiB tmpfs becomes a second drive of
# the prefix, so tests see a move across volumes and a disk that fills up;
# its root holds the file tallix-small-drive by which they find it.
# PROGRAMS_DIR (BUILD_DIR/bin unless given) holds DesktopKeeper.exe.
set -eu
cmd=$1
build=$2
programs=${3:-$build/bin}
export WINEPREFIX="$build/wineprefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=d;mshtml=d"
[ -f "$build/xvfb.display" ] && DISPLAY=$(cat "$build/xvfb.display") && export DISPLAY
small="$build/small-drive"

small_drive_stop() {
  if [ -f "$build/small-drive.letter" ]; then
    rm -f "$WINEPREFIX/dosdevices/$(cat "$build/small-drive.letter")"
    rm -f "$build/small-drive.letter"
  fi
  if mountpoint -q "$small" 2>/dev/null; then umount "$small" 2>/dev/null || umount -l "$small"; fi
  return 0
}

small_drive_start() {
  small_drive_stop  # a run that was cut short starts again from an empty drive
  mkdir -p "$small"
  if ! mount -t tmpfs -o size=16m,mode=0777 tallix-small "$small" 2>/dev/null; then
    echo "wine-bench: cannot mount a tmpfs here; tests that need a second small drive are skipped" >&2
    return 0
  fi
  for letter in s t u v w x y; do
    if [ ! -e "$WINEPREFIX/dosdevices/$letter:" ] && [ ! -L "$WINEPREFIX/dosdevices/$letter:" ]; then
      ln -s "$small" "$WINEPREFIX/dosdevices/$letter:"
      echo "$letter:" >"$build/small-drive.letter"
      touch "$small/tallix-small-drive"
      echo "wine-bench: small drive ${letter}: on a 16 MiB tmpfs"
      return 0
    fi
  done
  echo "wine-bench: no free drive letter for the small drive" >&2
  umount "$small"
}

case "$cmd" in
start)
  [ -f "$WINEPREFIX/.tallix-ready-2" ] || rm -rf "$WINEPREFIX"
  mkdir -p "$WINEPREFIX/dosdevices" "$WINEPREFIX/drive_c"
  # Wine makes drive_c and its drive links only when it makes dosdevices itself.
  [ -e "$WINEPREFIX/dosdevices/c:" ] || ln -s ../drive_c "$WINEPREFIX/dosdevices/c:"
  [ -e "$WINEPREFIX/dosdevices/z:" ] || ln -s / "$WINEPREFIX/dosdevices/z:"
  # Before the prefix's services start: they take their list of drives from
  # dosdevices once, and a drive missing from it is left out of GetLogicalDrives.
  small_drive_start
  # The server and the prefix's system services start here, detached from
  # any test's output: a service started by a test would inherit its pipe
  # and keep ctest waiting for as long as the persistent server lives.
  wineserver -p </dev/null >/dev/null 2>&1 || true  # one may already be running
  wineboot --init </dev/null >/dev/null 2>&1
  if [ ! -f "$WINEPREFIX/.tallix-ready-2" ]; then
    # Without this, Wine reports every dot-file as hidden.
    wine reg add 'HKCU\Software\Wine' /v ShowDotFiles /d Y /f </dev/null >/dev/null 2>&1
    # The test X servers run no window manager: a window Wine leaves to one
    # makes every hide wait about 2 s for an answer that never comes.
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f </dev/null >/dev/null 2>&1
    touch "$WINEPREFIX/.tallix-ready-2"
  fi
  keeper="$programs/DesktopKeeper.exe"
  [ -f "$keeper" ] && setsid wine "$keeper" </dev/null >/dev/null 2>&1 &
  ;;
stop)
  wineserver -k 2>/dev/null || true
  # The server ends on its own time: a prefix copied, or a bench started
  # again, before it has written its registry and ended would take its state.
  wineserver -w 2>/dev/null || true
  small_drive_stop
  ;;
esac
