#!/usr/bin/env bash
# Installs what is missing, builds, and starts Kolmira on the current display.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" >/dev/null
build=${KOLMIRA_BUILD_DIR:-$root/build}
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "Kolmira is built ($build/src/app/kolmira) but cannot start: there is no display" >&2
  echo "(neither DISPLAY nor WAYLAND_DISPLAY is set). Start it from a desktop session, or on a" >&2
  echo "machine without one under Xvfb:  xvfb-run -s '-screen 0 1920x1080x24' $0" >&2
  exit 1
fi
exec "$build/src/app/kolmira"
