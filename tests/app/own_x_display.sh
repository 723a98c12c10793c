# Sourced by the desktop tests: makes a scratch directory ($work) and gives
#   start_own_display [screen]
# which starts Xvfb on a display number that Xvfb picks and reports itself
# (-displayfd), so that two tests starting at once never end up on one
# server, and exports DISPLAY; and start_accessibility_bus (below). On exit the processes listed in $to_end, the
# program under test ($app_pid, when set) and Xvfb are ended and the directory
# removed.

work=$(mktemp -d)
xvfb_pid=""
to_end=()
cleanup() {
  for pid in "${to_end[@]}" "${app_pid:-}" "$xvfb_pid"; do
    [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

start_own_display() {
  local screen=${1:-1024x768x24} attempt
  # A server that a test just ended may still be taking its socket away when
  # a new one starts on the same number; the new one is then unreachable,
  # and is started again once the old one is gone.
  for attempt in 1 2 3; do
    start_xvfb "$screen" || return 1
    xdpyinfo >/dev/null 2>&1 && return 0
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    sleep 0.5
  done
  echo "Xvfb started but cannot be reached on $DISPLAY"
  return 1
}

start_xvfb() {
  : >"$work/display"
  Xvfb -displayfd 3 -screen 0 "$1" -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  [ -s "$work/display" ] || { echo "Xvfb did not start"; cat "$work/xvfb.log"; return 1; }
  export DISPLAY=:$(head -n 1 "$work/display")
  unset QT_QPA_PLATFORM
}

# The accessibility bus on the session bus already running (dbus-run-session),
# as a desktop with assistive technology has it; ready once it answers.
start_accessibility_bus() {
  /usr/libexec/at-spi-bus-launcher --launch-immediately >"$work/bus.log" 2>&1 &
  to_end+=($!)
  for _ in $(seq 50); do
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
      >/dev/null 2>&1 && break
    sleep 0.1
  done
}
