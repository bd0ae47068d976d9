#!/usr/bin/env bash
# Runs the built program under its own Xvfb (optionally maximised) and reports the processor
# use of the whole process over a sampling window (share of one core, from /proc/PID/stat),
# then the frame rate over another (the requests the frame thread hands over, counted as its
# wake-up writes with strace; strace is in the install list for this).
#   bench/measure_running.sh BUILD_DIR [seconds] [--max] [--most]
# --max   presses the panel's "Max Win"; should the window still not fill the screen, it is
#         resized to the screen from outside (as a window manager would) and the report says so.
# --most  drags the panel's maximum-count slider to its top (1000 rectangles) and waits for the
#         store to fill before sampling.
# Needs the e2e tests' probe (built with the tests) to find the panel's controls.
set -euo pipefail
build=${1:?build dir}
secs=${2:-10}
max=
most=
for arg in "${@:3}"; do
  case $arg in
    --max) max=1 ;;
    --most) most=1 ;;
    *) echo "unknown option $arg" >&2; exit 2 ;;
  esac
done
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

# x y width height of a window.
geometry() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/{x=$4}/Absolute upper-left Y/{y=$4}
    /Width:/{w=$2}/Height:/{h=$2}END{print x, y, w, h}'
}
# The desktop names the captionless main window after the program.
main=
for w in $(xdotool search --onlyvisible --class '^kolmira$'); do
  [ "$(xdotool getwindowname "$w")" = kolmira ] && main=$w
done
panel=$(xdotool search --onlyvisible --name 'Kolmira Control Dialog' | head -1)
read -r px py _ _ < <(geometry "$panel")
# A panel control's rectangle in client pixels (left top right bottom), by its id's name in
# res/resources.h, as the program lays it out on this display.
control() { "$build/tests/e2e/dialog_units_probe" control "$1" 2>/dev/null; }

note=
if [ -n "$max" ]; then
  read -r l t r b < <(control kMaxWinId)
  xdotool mousemove $((px + (l + r) / 2)) $((py + (t + b) / 2)) click 1
  sleep 1
  read -r _ _ mw mh < <(geometry "$main")
  read -r sw sh < <(xdpyinfo | awk '/dimensions:/{split($2, d, "x"); print d[1], d[2]}')
  if [ "$mw" != "$sw" ] || [ "$mh" != "$sh" ]; then
    note="Max Win left the window ${mw}x${mh}; resized to the screen with xdotool"
    xdotool windowmove "$main" 0 0 windowsize "$main" "$sw" "$sh"
    sleep 1
  fi
fi
if [ -n "$most" ]; then
  # The maximum-count slider: its thumb is the longest run of the lightest pixels down the
  # slider's middle; drag it past the top of its track.
  read -r l top r bottom < <(control kMaxCountSliderId)
  sx=$(( (l + r) / 2 ))
  import -window "$panel" "$tmp/panel.png"
  thumb=$(convert "$tmp/panel.png" -crop "1x$((bottom - top))+$sx+$top" -depth 8 txt:- |
    awk -F'[ ,:()]+' 'NR > 1 {
        y = $2; light = ($3 >= 244 && $4 >= 244 && $5 >= 244)
        if (light && start < 0) start = y
        if (!light && start >= 0) { if (y - start > best) { best = y - start; mid = int((start + y) / 2) } start = -1 }
      }
      BEGIN { start = -1; best = 0 }
      END { print mid }')
  ty=$((py + top + thumb))
  xdotool mousemove $((px + sx)) "$ty" mousedown 1
  for step in $(seq 1 10); do
    xdotool mousemove $((px + sx)) $((ty - (ty - py - top + 40) * step / 10))
    sleep 0.03
  done
  xdotool mouseup 1
  # A thousand frames fill the store at the display's 60 Hz.
  sleep 20
fi
read -r _ _ mw mh < <(geometry "$main")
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
[ -n "${KOLMIRA_SHOT:-}" ] && import -window root "$KOLMIRA_SHOT"
[ -n "$note" ] && echo "note: $note"
echo "cpu_percent_of_one_core=$cpu frames_per_second=$fps seconds=$secs window=${mw}x${mh}"
