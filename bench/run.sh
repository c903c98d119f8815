#!/usr/bin/env bash
# Builds what is missing and runs the server benchmark under Wine: bench/run.sh [rounds] [file MiB]
# It prints each figure of the server beside the baseline's and their ratio; the exit status is 0
# when every ratio reaches 0.9, 2 when one does not, 1 when the run failed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
export BUILD_DIR=${BUILD_DIR:-$root/build}

"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
"$root/scripts/wine-prefix.sh" "$BUILD_DIR/wineprefix"

export WINEPREFIX="$BUILD_DIR/wineprefix"
. "$root/scripts/wine-session.sh"

# The server under test listens on 10100 to 10104, as the end-to-end tests do: one user at a time.
exec 9>/tmp/quorvane-test-ports.lock
flock 9

cd "$BUILD_DIR/bin"
status=0
"$WINE" quorvane_bench.exe "$@" || status=$?
exit $status
