# Sourced by scripts/release and scripts/test-msi: the checks of a started
# Tallix.exe on the private X server in $DISPLAY.

# escape_main_dialog PID: the main dialog of the program started as PID must
# show, and the program must end with exit code 2 on Escape.
escape_main_dialog() {
  local pid=$1 window="" code=0
  for _ in $(seq 1 300); do
    # The hidden main window has the same title; only the dialog is mapped.
    window=$(xdotool search --onlyvisible --name '^Tallix Files$' 2>/dev/null | head -n1 || true)
    [ -n "$window" ] && break
    sleep 0.1
  done
  if [ -z "$window" ]; then
    kill "$pid" 2>/dev/null || true
    echo "FAIL: the main dialog did not appear"
    return 1
  fi
  sleep 0.5  # let the dialog take the focus
  xdotool windowfocus --sync "$window" key Escape
  for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$pid" 2>/dev/null; then
    kill "$pid" 2>/dev/null || true
    echo "FAIL: Tallix.exe did not end on Escape"
    return 1
  fi
  wait "$pid" || code=$?
  [ "$code" -eq 2 ] || { echo "FAIL: exit code $code, expected 2"; return 1; }
}
