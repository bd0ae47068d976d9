#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (the end-to-end ones under Xvfb too),
# then again under the sanitizers:
#   plain  build/       every test
#   asan   build-asan/  every test, the end-to-end ones too (on openbox's and i3's desktops, not
#                       on the other X11 window managers), under AddressSanitizer and
#                       UndefinedBehaviorSanitizer, leaks checked; the benchmarks built. An
#                       abort prints its stack too, and a failing end-to-end test shows what
#                       the program wrote when it ended badly.
#   tsan   build-tsan/  the platform and app tests under ThreadSanitizer, the calls that Qt's
#                       Core and Gui make into the C library unwatched (tests/sanitizers/tsan.supp)
# KOLMIRA_TEST_STAGES picks stages (default "plain asan tsan"); arguments go to the plain
# stage's ctest.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" build run test package
# Without a runtime folder (as root, or over ssh) Qt warns at every start, test discovery
# included: give the tests a private one.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  XDG_RUNTIME_DIR=$(mktemp -d)
  export XDG_RUNTIME_DIR
  trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
fi
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
export CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-$(nproc)}
stages=${KOLMIRA_TEST_STAGES:-plain asan tsan}

for stage in $stages; do
  started=$(date +%s)
  case $stage in
    plain)
      "$root/scripts/build.sh"
      (cd "${KOLMIRA_BUILD_DIR:-$root/build}" && ctest --output-on-failure "$@")
      ;;
    asan | tsan)
      (cd "$root" && cmake --workflow --preset "$stage")
      ;;
    *)
      echo "Kolmira: no test stage '$stage' (plain, asan, tsan)" >&2
      exit 2
      ;;
  esac
  echo "Kolmira: test stage $stage passed in $(($(date +%s) - started)) s"
done
