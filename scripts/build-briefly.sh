# shellcheck shell=bash
# Sourced by the scripts that build. build_briefly LOG COMMAND...: runs the command with its
# output in LOG; the terminal gets the build's progress on one line (a line a quarter without
# a terminal) and every line that is not progress: warnings and errors. Fails as the command
# does, saying where the log is.
build_briefly() {
  local log=$1 status=0
  shift
  "$@" 2>&1 | tee "$log" | awk -v tty="$([ -t 1 ] && echo 1)" '
    match($0, /^\[ *[0-9]+%\]/) {
      p = substr($0, 2, RLENGTH - 3) + 0
      if (tty) { printf "\rKolmira: building %3d%%", p; fflush(); shown = 1 }
      else if (int(p / 25) > int(last / 25)) print "Kolmira: building " p "%"
      last = p
      next
    }
    /^Consolidate compiler generated dependencies/ { next }
    { if (shown) { printf "\n"; shown = 0 } print }
    END { if (shown) printf "\n" }' || status=$?
  if [ $status -ne 0 ]; then
    echo "Kolmira: the build failed (all of it in $log)" >&2
  fi
  return $status
}
