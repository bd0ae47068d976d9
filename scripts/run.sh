#!/usr/bin/env bash
# Installs what is missing, builds the program alone (not the tests or the benchmarks), and
# starts it on the current display. Arguments go to the program.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" build run
build=${KOLMIRA_BUILD_DIR:-$root/build}
cmake -S "$root" -B "$build" -DKOLMIRA_TESTS=OFF -DKOLMIRA_BENCH=OFF >/dev/null
cmake --build "$build" -j"${KOLMIRA_JOBS:-$(nproc)}" --target kolmira
exec "$build/src/app/kolmira" "$@"
