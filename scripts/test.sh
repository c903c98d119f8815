#!/usr/bin/env bash
# Installs what is missing, builds Quorvane and its tests, and runs every test under Wine.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
export BUILD_DIR=${BUILD_DIR:-$root/build}

"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
"$root/scripts/wine-prefix.sh" "$BUILD_DIR/wineprefix"

export WINEPREFIX="$BUILD_DIR/wineprefix"
. "$root/scripts/wine-session.sh"

# The end-to-end tests listen on the fixed ports 10100 to 10104: one test run on this machine at a time.
exec 9>/tmp/quorvane-test-ports.lock
flock 9

cd "$BUILD_DIR"
ctest --output-on-failure "$@"
