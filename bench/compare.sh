#!/usr/bin/env bash
# Debian's comparison script (libbenchmark-tools) over the JSON of one interleaved run: each
# benchmark named BASE/... against CONTENDER/... of the same size and settings, with the change
# of its mean and median and a Mann-Whitney U test of the two sets of repetitions.
#   build/bench/kolmira_bench --benchmark_out=frames.json --benchmark_out_format=json
#   bench/compare.sh frames.json cairo ours
# Debian's own python3, which has the script's scipy (python3-scipy).
set -euo pipefail
[ $# -eq 3 ] || { echo "usage: $0 RUN.json BASE CONTENDER" >&2; exit 2; }
exec /usr/bin/python3 /usr/share/benchmark/compare.py -a filters "$1" "^$2/" "^$3/"
