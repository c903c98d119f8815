# Sourced by the commands that run Windows programs (test.sh, run.sh, bench/run.sh): installs what
# is missing, builds into BUILD_DIR (default: build/), prepares the Wine prefix of that build tree
# and starts the Wine session (display and wineserver, ended when the caller exits).
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export BUILD_DIR=${BUILD_DIR:-$root/build}

"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
"$root/scripts/wine-prefix.sh" "$BUILD_DIR/wineprefix"

export WINEPREFIX="$BUILD_DIR/wineprefix"
. "$root/scripts/wine-session.sh"

# The server listens on the fixed ports 10100 to 10104, so test and benchmark runs take them one at
# a time on this machine.
lock_server_ports() {
  exec 9>/tmp/quorvane-test-ports.lock
  flock 9
}
