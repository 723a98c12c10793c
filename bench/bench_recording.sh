#!/usr/bin/env bash
# What recording costs, with one command: the window offscreen, the window
# under Xvfb on the xcb platform with Qt's accessibility bridge on an AT-SPI
# bus (as a desktop with assistive technology has it), and pomiarownik-rec.
#   bench/bench_recording.sh [build folder] [recording seconds] [idle seconds]
# Needs dbus, at-spi2-core and Xvfb (./test installs them).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(realpath "${1:-build}")
seconds=${2:-60}
idle=${3:-10}

if [ "${BENCH_IN_SESSION:-}" != 1 ]; then
  echo "== the window, offscreen"
  QT_QPA_PLATFORM=offscreen "$build/bench/bench_recording" "$seconds" "$idle" 2>/dev/null
  echo "== the window, xcb under Xvfb, accessibility bridge on"
  BENCH_IN_SESSION=1 exec dbus-run-session -- "$0" "$@"
fi

. "$here/../tests/app/own_x_display.sh"
start_own_display
start_accessibility_bus
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb \
  "$build/bench/bench_recording" "$seconds" "$idle" 2>/dev/null
echo "== pomiarownik-rec"
"$here/rec_idle.sh" "$build" "$seconds"
