#!/usr/bin/env bash
# Installs what is missing, builds, and starts Kolmira on the current display.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "Kolmira needs a desktop: no display found (neither DISPLAY nor WAYLAND_DISPLAY is set)." >&2
  echo "On a machine without one, run it under Xvfb:  xvfb-run -s '-screen 0 1920x1080x24' $0" >&2
  exit 1
fi
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" >/dev/null
build=${KOLMIRA_BUILD_DIR:-$root/build}
exec "$build/src/app/kolmira" "$@"
