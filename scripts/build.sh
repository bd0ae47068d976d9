#!/usr/bin/env bash
# Configures and builds into build/ (or $KOLMIRA_BUILD_DIR).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KOLMIRA_BUILD_DIR:-$root/build}
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKOLMIRA_TESTS=ON -DKOLMIRA_BENCH=ON >/dev/null
cmake --build "$build" -j"$(nproc)"
