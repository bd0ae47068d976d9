#!/usr/bin/env bash
# Installs the Debian packages of the groups named (build, run, test, package; all of them
# when none is named) that are missing, from scripts/packages.txt. Quick and silent when
# everything is there. apt's own output goes to a log; the terminal gets one line of
# progress. --list GROUP... prints the groups' packages, one a line, and installs nothing.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
list=$root/scripts/packages.txt

only_list=
if [ "${1:-}" = --list ]; then
  only_list=1
  shift
fi
groups=("$@")
if [ ${#groups[@]} -eq 0 ]; then
  mapfile -t groups < <(sed -n 's/^\[\(.*\)\]$/\1/p' "$list")
fi

packages=()
for group in "${groups[@]}"; do
  if ! grep -qx "\[$group\]" "$list"; then
    echo "Kolmira: no package group '$group' in $list ($(sed -n 's/^\[\(.*\)\]$/\1/p' "$list" | xargs))" >&2
    exit 2
  fi
  mapfile -t -O ${#packages[@]} packages < <(awk -v want="[$group]" '
    /^\[/ { on = ($0 == want); next }
    on { sub(/#.*/, ""); for (i = 1; i <= NF; i++) print $i }' "$list")
done

if [ -n "$only_list" ]; then
  printf '%s\n' "${packages[@]}"
  exit 0
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then
    SUDO=sudo
  else
    echo "Kolmira: installing ${missing[*]} needs root, and there is no sudo." >&2
    echo "As root: apt-get update && apt-get install -y --no-install-recommends ${missing[*]}" >&2
    exit 1
  fi
else
  SUDO=
fi

log=$(mktemp --tmpdir kolmira-apt.XXXXXX.log)
echo "Kolmira: installing ${missing[*]} (apt's output: $log)"
export DEBIAN_FRONTEND=noninteractive
if ! $SUDO apt-get update -q >"$log" 2>&1; then
  tail -n 20 "$log" >&2
  exit 1
fi
# A few lines for the download and the install: what apt plans, then a count of the packages
# set up, redrawn in place on a terminal. pipefail makes apt-get's failure the pipe's.
status=0
$SUDO apt-get -o DPkg::Lock::Timeout=900 install -y -q --no-install-recommends "${missing[@]}" 2>&1 |
  tee -a "$log" | awk -v tty="$([ -t 1 ] && echo 1)" '
    /^[0-9]+ upgraded, [0-9]+ newly installed/ { total = $3 + $1; print "Kolmira: apt: " $0 }
    /^Need to get|^After this operation/ { print "Kolmira: apt: " $0 }
    /^Setting up / {
      done++
      if (tty) { printf "\rKolmira: apt: set up %d of %d", done, total; fflush() }
    }
    /^(E|W): / { print > "/dev/stderr" }
    END { if (tty && done) printf "\n"; if (done) print "Kolmira: apt: " done " packages set up" }' ||
  status=$?
if [ $status -ne 0 ]; then
  echo "Kolmira: apt-get install failed; the end of $log:" >&2
  tail -n 20 "$log" >&2
  exit 1
fi
rm -f "$log"
