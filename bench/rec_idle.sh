#!/usr/bin/env bash
# What pomiarownik-rec costs while it records at its shortest interval (0 min
# 0 s, a sample about every 2 s) from the simulator: CPU time per sample and
# wake-ups per second, over all its threads, measured from /proc.
#   bench/rec_idle.sh [build folder] [seconds]
set -euo pipefail
build=$(realpath "${1:-build}")
seconds=${2:-60}
work=$(mktemp -d)
trap 'kill $rec_pid $sim_pid 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$work"' EXIT
mkdir -p "$work/data/pomiarownik/ports" "$work/dir"

# --stay rather than a long sleep feeding its stdin: the sleep would outlive
# the simulator and hold the final wait for a minute.
"$build/tools/thermo_sim/thermo-sim" --links-dir "$work/data/pomiarownik/ports" --port 7 --stay \
  </dev/null >"$work/sim.out" 2>&1 &
sim_pid=$!
for _ in $(seq 50); do grep -q ready "$work/sim.out" 2>/dev/null && break; sleep 0.1; done
XDG_DATA_HOME=$work/data "$build/src/rec/pomiarownik-rec" --dir "$work/dir" --port 7 --quiet 2>"$work/rec.err" &
rec_pid=$!
lines() { tail -n +3 "$work/dir/zrx1.txt" 2>/dev/null | wc -l; }
for _ in $(seq 100); do [ "$(lines)" -ge 1 ] && break; sleep 0.1; done

# Time on the CPU in nanoseconds from every thread's schedstat (utime and
# stime count whole clock ticks, too coarse for a minute), and every
# thread's context switches.
cpu() { cat /proc/"$rec_pid"/task/*/schedstat | awk '{ n += $1 } END { print n }'; }
switches() { cat /proc/"$rec_pid"/task/*/status | awk '/ctxt_switches/ { n += $2 } END { print n }'; }
cpu0=$(cpu) sw0=$(switches) lines0=$(lines)
sleep "$seconds"
cpu1=$(cpu) sw1=$(switches) lines1=$(lines)
kill -TERM $rec_pid
wait $rec_pid || true

samples=$((lines1 - lines0))
awk -v c=$((cpu1 - cpu0)) -v n="$samples" -v s=$((sw1 - sw0)) -v d="$seconds" 'BEGIN {
  printf "samples: %d in %d s\n", n, d
  printf "CPU: %.2f ms in all, %.3f ms per sample\n", c / 1e6, (n > 0 ? c / 1e6 / n : 0)
  printf "wake-ups (context switches of all threads): %d, %.2f per second\n", s, s / d
}'
