#!/usr/bin/env bash
# Runs the built program under its own Xvfb (optionally maximised) and reports the processor
# use of the whole process over a sampling window (share of one core, from /proc/PID/stat),
# then the frame rate over another (the requests the frame thread hands over, counted as its
# wake-up writes with strace; strace is in the install list for this).
#   bench/measure_running.sh BUILD_DIR [seconds] [--max]
set -euo pipefail
build=${1:?build dir}
secs=${2:-10}
max=${3:-}
tmp=$(mktemp -d)
exec 3>"$tmp/displayfd"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s "$tmp/displayfd" ] && break; sleep 0.05; done
export DISPLAY=":$(head -1 "$tmp/displayfd")"
export XDG_RUNTIME_DIR=$tmp
"$build/src/app/kolmira" >/dev/null 2>&1 &
pid=$!
trap 'kill $pid $xvfb 2>/dev/null; rm -rf "$tmp"' EXIT
sleep 2
if [ "$max" = "--max" ]; then
  panel=$(xdotool search --onlyvisible --name 'Kolmira Control Dialog' | head -1)
  # The panel's "Max Win" button: press it through the keyboard focus order would be fragile;
  # click it at its place (first button column, first row).
  read -r px py _ < <(xwininfo -id "$panel" | awk '/Absolute upper-left X/{x=$4}/Absolute upper-left Y/{y=$4}END{print x, y}')
  xdotool mousemove $((px + 60)) $((py + 40)) click 1
fi
sleep 3
ticks=$(getconf CLK_TCK)
read -r u0 s0 < <(awk '{print $14, $15}' /proc/$pid/stat)
sleep "$secs"
read -r u1 s1 < <(awk '{print $14, $15}' /proc/$pid/stat)
cpu=$(awk -v d=$(( (u1 - u0) + (s1 - s0) )) -v t="$ticks" -v s="$secs" 'BEGIN{printf "%.1f", 100 * d / t / s}')
# Then, apart from that sample (tracing costs time of its own), the frame rate.
frame_tid=$(ls /proc/$pid/task | sort -n | while read -r t; do
  if [ "$(awk '{print $19}' /proc/$pid/task/$t/stat)" = "19" ]; then echo "$t"; fi; done | head -1)
fps=NA
if command -v strace >/dev/null && [ -n "$frame_tid" ]; then
  timeout "$secs" strace -qq -p "$frame_tid" -e trace=write -o "$tmp/trace" || true
  writes=$(grep -c 'write(' "$tmp/trace" || true)
  fps=$(awk -v w="$writes" -v s="$secs" 'BEGIN{printf "%.1f", w / s}')
fi
echo "cpu_percent_of_one_core=$cpu frames_per_second=$fps seconds=$secs"
