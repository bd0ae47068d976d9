#!/usr/bin/env bash
# Installs what building and running need, builds the program alone (not the tests or the
# benchmarks) and starts it: on the current desktop, or where there is none on a virtual X
# server of its own. Arguments go to the program.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" build run
build=${KOLMIRA_BUILD_DIR:-$root/build}

# shellcheck source=build-briefly.sh
. "$root/scripts/build-briefly.sh"
mkdir -p "$build"
echo "Kolmira: building the program in $build (log: $build/build.log)"
cmake -S "$root" -B "$build" -DKOLMIRA_TESTS=OFF -DKOLMIRA_BENCH=OFF >/dev/null
build_briefly "$build/build.log" cmake --build "$build" -j"${KOLMIRA_JOBS:-$(nproc)}" --target kolmira
program=$build/src/app/kolmira

# Without a runtime folder (as root, or over ssh) Qt warns at every start.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  XDG_RUNTIME_DIR=$(mktemp -d)
  export XDG_RUNTIME_DIR
  cleanup_runtime=$XDG_RUNTIME_DIR
fi

# A display the program can reach: an X server's socket or one over the network, or a
# Wayland compositor's socket. The program checks again, connecting.
has_display() {
  local x=${DISPLAY:-}
  if [ -n "$x" ]; then
    [ "${x%%:*}" != "" ] && return 0 # host:n, over the network
    local n=${x#*:}
    [ -S "/tmp/.X11-unix/X${n%%.*}" ] && return 0
  fi
  local w=${WAYLAND_DISPLAY:-wayland-0}
  [ "${w#/}" != "$w" ] && [ -S "$w" ] && return 0
  [ -S "$XDG_RUNTIME_DIR/$w" ]
}

xvfb_pid=
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  [ -n "${cleanup_runtime:-}" ] && rm -rf "$cleanup_runtime"
  return 0
}
trap cleanup EXIT

if ! has_display; then
  ready=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$ready" >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [ -s "$ready" ] && break
    sleep 0.1
  done
  number=$(cat "$ready")
  rm -f "$ready"
  if [ -z "$number" ]; then
    echo "Kolmira: no display here, and Xvfb did not start" >&2
    exit 1
  fi
  export DISPLAY=:$number
  unset WAYLAND_DISPLAY
  shot="DISPLAY=$DISPLAY import -window root kolmira.png"
  command -v import >/dev/null || shot="$shot (ImageMagick: apt-get install imagemagick)"
  echo "Kolmira: no display here, so it runs on a virtual X server of its own, $DISPLAY; to look at it: $shot; Ctrl+C ends it."
fi

# Run beside the script, so that a signal to the script alone (kill, timeout) ends the program
# too before the script takes its X server down.
"$program" "$@" &
program_pid=$!
trap 'kill -TERM "$program_pid" 2>/dev/null' INT TERM HUP
status=0
wait "$program_pid" || status=$?
while kill -0 "$program_pid" 2>/dev/null; do
  status=0
  wait "$program_pid" || status=$?
done
exit $status
