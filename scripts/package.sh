#!/usr/bin/env bash
# Builds the Debian package from a clean tree: a release build of the program alone in a
# folder of its own (build-package/, or $KOLMIRA_PACKAGE_DIR), then CPack. Prints the file.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" build package
build=${KOLMIRA_PACKAGE_DIR:-$root/build-package}
rm -rf "$build"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DKOLMIRA_TESTS=OFF -DKOLMIRA_BENCH=OFF >/dev/null
# shellcheck source=build-briefly.sh
. "$root/scripts/build-briefly.sh"
echo "Kolmira: building the package in $build (log: $build/build.log)"
build_briefly "$build/build.log" cmake --build "$build" -j"${KOLMIRA_JOBS:-$(nproc)}"
(cd "$build" && cpack -G DEB >/dev/null)
ls "$build"/*.deb
