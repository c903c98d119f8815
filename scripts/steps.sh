# Sourced by the set-up scripts: runs a set-up step quietly and, should it fail, says which step
# failed and shows the tool's own output. Each step's output is kept in <build>/logs/STEP.log, so a
# run that goes well stays quiet and the last output of every step can still be read.
step_logs="${BUILD_DIR:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/build}/logs"

# quietly STEP COMMAND [ARGS...]: runs COMMAND with its output in STEP's log; on failure says so
# and gives COMMAND's status back.
quietly() {
  local status=0
  logged "$@" || status=$?
  [ "$status" -eq 0 ] || step_failed "$1" "it exited with status $status"
  return "$status"
}

# logged STEP COMMAND [ARGS...]: runs COMMAND with its output in STEP's log, and says nothing.
logged() {
  local step=$1
  shift
  mkdir -p "$step_logs"
  "$@" >"$(step_log "$step")" 2>&1
}

step_log() {
  echo "$step_logs/$1.log"
}

# step_failed STEP WHAT: tells that STEP failed and how, followed by the output in its log.
step_failed() {
  local log
  log=$(step_log "$1")
  {
    echo "Set-up step '$1' failed: $2. Its output ($log):"
    if [ -s "$log" ]; then sed 's/^/  | /' "$log"; else echo "  (none)"; fi
  } >&2
}
