# Sourced by the commands that run Windows programs (test.sh, run.sh, bench/run.sh): takes the build
# tree's lock, installs what is missing, builds into BUILD_DIR (default: build/), prepares the Wine
# prefix of that build tree and starts the Wine session (display and wineserver, ended when the
# caller exits or is killed). The callers then take the server ports' lock (session-locks.sh).
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# Absolute, so that it names the same tree from any folder, as Wine needs of its prefix.
BUILD_DIR=$(realpath -m -- "${BUILD_DIR:-$root/build}")
export BUILD_DIR
export WINEPREFIX="$BUILD_DIR/wineprefix"
. "$root/scripts/wine-env.sh"
. "$root/scripts/steps.sh"

. "$root/scripts/session-locks.sh"

# Nothing touches the build tree while another command uses it.
lock_build_tree

"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
# The prefix step ends what a killed command left running in the prefix, and keeps the tree's lock
# until its own Wine programs have ended, even should this shell be killed meanwhile.
"$root/scripts/wine-prefix.sh" "$WINEPREFIX"

. "$root/scripts/wine-session.sh"

# Runs a command in the session and gives its exit status. It runs in the background so that an
# interrupt reaches this shell's traps at once; it inherits neither lock, and it is killed should
# this shell die without running its traps.
run_in_session() {
  setpriv --pdeathsig KILL -- "$@" 8<&- 9<&- &
  session_command=$!
  local status=0
  wait "$session_command" || status=$?
  session_command=""
  return $status
}
