#!/usr/bin/env bash
# Runs the built program under its own Xvfb (optionally maximised) and reports the processor
# use of the whole process and of the X server over one sampling window (share of one core,
# from /proc/PID/stat), then the frame rate over another (the requests the frame thread hands
# over, counted as its wake-up writes with strace; strace is in the install list for this),
# and optionally the time from a slider drag to the screen.
#   bench/measure_running.sh BUILD_DIR [seconds] [--screen=WxH] [--max] [--most] [--latency[=N]]
#                            [--root] [--args="OPTIONS"]
# --screen   the X screen's size (default 1920x1080).
# --root     runs it on the root window (kolmira --root), without the panel: the same samples,
#            of the picture alone; --max, --most and --latency do not apply.
# --args     more options for the program (the panel's starting values, say).
# --max      presses the panel's "Max Win"; should the window still not fill the screen, it is
#            resized to the screen from outside (as a window manager would) and the report says so.
# --most     drags the panel's maximum-count slider to its top (1000 rectangles) and waits for the
#            store to fill before sampling.
# --latency  after the samples, makes every new rectangle opaque and one colour (alpha centre
#            at the top, every width and the green and blue centres at the bottom), then N times
#            (default 5) drags Red Centre's thumb from the bottom of its track past the top with
#            xdotool and times, from the drag's last move, the first grab of the main window
#            (bench/pixel_watch) that shows a pure red pixel: red 255, green and blue 1, the
#            generator's floor for a centre of 0. Between drags the thumb goes back down and the
#            red waits to leave the canvas (a store of 1000 takes half a minute to turn over).
#            Prints the median, the range and the grabs' spacing.
# Needs the e2e tests' probe (built with the tests) to find the panel's controls.
set -euo pipefail
build=${1:?build dir}
secs=${2:-10}
screen=1920x1080
max=
note=
most=
drags=
root=
args=()
for arg in "${@:3}"; do
  case $arg in
    --root) root=1 ;;
    --args=*) read -r -a args <<<"${arg#--args=}" ;;
    --screen=*) screen=${arg#--screen=} ;;
    --max) max=1 ;;
    --most) most=1 ;;
    --latency) drags=5 ;;
    --latency=*) drags=${arg#--latency=} ;;
    *) echo "unknown option $arg" >&2; exit 2 ;;
  esac
done
tmp=$(mktemp -d)
exec 3>"$tmp/displayfd"
Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s "$tmp/displayfd" ] && break; sleep 0.05; done
export DISPLAY=":$(head -1 "$tmp/displayfd")"
export XDG_RUNTIME_DIR=$tmp
"$build/src/app/kolmira" ${root:+--root} "${args[@]}" >/dev/null 2>&1 &
pid=$!
trap 'kill $pid $xvfb 2>/dev/null; rm -rf "$tmp"' EXIT
sleep 2

# x y width height of a window.
geometry() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/{x=$4}/Absolute upper-left Y/{y=$4}
    /Width:/{w=$2}/Height:/{h=$2}END{print x, y, w, h}'
}
if [ -n "$root" ]; then
  [ -n "$max$most$drags" ] && { echo "--max, --most and --latency need the panel" >&2; exit 2; }
  main=$(xwininfo -root | awk '/Window id:/{print $4}')
else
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
fi
# The screen y of a slider's thumb: the longest run of the lightest pixels down the slider's
# middle (the arrows' light runs are short).
thumb() {
  local l top r bottom sx
  read -r l top r bottom < <(control "$1")
  sx=$(( (l + r) / 2 ))
  import -window "$panel" "$tmp/panel.png"
  convert "$tmp/panel.png" -crop "1x$((bottom - top))+$sx+$top" -depth 8 txt:- |
    awk -F'[ ,:()]+' -v top="$top" -v py="$py" 'NR > 1 {
        y = $2; light = ($3 >= 244 && $4 >= 244 && $5 >= 244)
        if (light && start < 0) start = y
        if (!light && start >= 0) { if (y - start > best) { best = y - start; mid = int((start + y) / 2) } start = -1 }
      }
      BEGIN { start = -1; best = 0 }
      END { print py + top + mid }'
}
# Presses a slider's thumb and drags it, in ten steps as a hand does, 40 pixels past the top or
# the bottom of its track. With a third argument, the steps stop a quarter of the track short of
# the top, holding the button: the caller makes the last move, to drag_x drag_end.
drag() {
  local l top r bottom sx ty end stop
  read -r l top r bottom < <(control "$1")
  sx=$((px + (l + r) / 2))
  ty=$(thumb "$1")
  if [ "$2" = top ]; then end=$((py + top - 40)); else end=$((py + bottom + 40)); fi
  stop=$end
  [ -n "${3:-}" ] && stop=$((py + top + (bottom - top) / 4))
  xdotool mousemove "$sx" "$ty" mousedown 1
  for step in $(seq 1 10); do
    xdotool mousemove "$sx" $((ty + (stop - ty) * step / 10))
    sleep 0.03
  done
  [ -z "${3:-}" ] && xdotool mouseup 1
  drag_x=$sx drag_end=$end
}
if [ -n "$most" ]; then
  drag kMaxCountSliderId top
  # A thousand frames fill the store at the display's 60 Hz.
  sleep 20
fi
read -r _ _ mw mh < <(geometry "$main")
sleep 3
ticks=$(getconf CLK_TCK)
# User and system ticks of a process, summed.
ticks_of() { awk '{print $14 + $15}' "/proc/$1/stat"; }
p0=$(ticks_of $pid)
x0=$(ticks_of $xvfb)
sleep "$secs"
p1=$(ticks_of $pid)
x1=$(ticks_of $xvfb)
share() { awk -v d=$(( $2 - $1 )) -v t="$ticks" -v s="$secs" 'BEGIN{printf "%.1f", 100 * d / t / s}'; }
cpu=$(share "$p0" "$p1")
xcpu=$(share "$x0" "$x1")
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

latency=
if [ -n "$drags" ]; then
  # The panel may lie over the main window: its own pixels are left out.
  read -r mx my _ _ < <(geometry "$main")
  read -r _ _ pw ph < <(geometry "$panel")
  watch() { "$build/bench/kolmira_pixel_watch" "$main" FF0101 --except=$((px - mx)),$((py - my)),$pw,$ph "$@"; }
  drag kAlphaCentreSliderId top
  for s in kAlphaWidthSliderId kRedWidthSliderId kGreenWidthSliderId kBlueWidthSliderId \
      kGreenCentreSliderId kBlueCentreSliderId kRedCentreSliderId; do
    drag "$s" bottom
  done
  times=()
  spacing=0
  for _ in $(seq "$drags"); do
    # No red left from the drag before: the bounded store drops its oldest every second frame,
    # so that takes up to twice the maximum count in frames.
    watch --absent 60 >/dev/null || { echo "red never left the canvas" >&2; exit 1; }
    watch 10 >"$tmp/watch" &
    watcher=$!
    for _ in $(seq 200); do grep -q ready "$tmp/watch" && break; sleep 0.01; done
    grep -q ready "$tmp/watch" || { echo "pixel watch did not start" >&2; exit 1; }
    drag kRedCentreSliderId top hold
    start=$(date +%s%N)
    xdotool mousemove "$drag_x" "$drag_end" mouseup 1
    if wait "$watcher"; then
      read -r seen gap < <(tail -1 "$tmp/watch")
      times+=("$(( (seen - start) / 1000 ))")
      spacing=$(( gap > spacing ? gap : spacing ))
    else
      echo "no pure red pixel within 10 s of a drag" >&2
    fi
    drag kRedCentreSliderId bottom
  done
  latency=$(printf '%s\n' "${times[@]}" | sort -n | awk -v g="$spacing" '
    { v[NR] = $1 / 1000 }
    END { m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
          printf "slider_to_screen_ms_median=%.1f min=%.1f max=%.1f drags=%d grab_spacing_ms<=%.1f",
            m, v[1], v[NR], NR, g / 1e6 }')
fi
[ -n "$note" ] && echo "note: $note"
echo "cpu_percent_of_one_core=$cpu xserver_cpu_percent_of_one_core=$xcpu frames_per_second=$fps" \
  "seconds=$secs screen=$screen window=${mw}x${mh}"
[ -n "$latency" ] && echo "$latency"
exit 0
