#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (the end-to-end ones under Xvfb too).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
# Without a runtime folder (as root, or over ssh) Qt warns at every start, test discovery
# included: give the tests a private one.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  XDG_RUNTIME_DIR=$(mktemp -d)
  export XDG_RUNTIME_DIR
  trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
fi
"$root/scripts/build.sh"
build=${KOLMIRA_BUILD_DIR:-$root/build}
cd "$build"
ctest --output-on-failure -j"$(nproc)" "$@"
