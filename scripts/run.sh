#!/usr/bin/env bash
# Installs what is missing, builds Quorvane and runs it under Wine (inside a private Xvfb when no
# DISPLAY is set). It returns when the utility ends, with its exit status.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
export BUILD_DIR=${BUILD_DIR:-$root/build}

"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
"$root/scripts/wine-prefix.sh" "$BUILD_DIR/wineprefix"

export WINEPREFIX="$BUILD_DIR/wineprefix"
. "$root/scripts/wine-session.sh"

echo "Quorvane runs on display $DISPLAY; a client connects to 127.0.0.1, port 10100 (or the next free one up to 10104)."
cd "$BUILD_DIR/bin"
status=0
"$WINE" Quorvane.exe || status=$?
exit $status
