#!/usr/bin/env bash
# Runs one Windows program under Wine in the given prefix: wine-exec.sh PREFIX PROGRAM.exe [ARGS...]
# CMake uses it as the emulator of every test.
set -e
. "$(dirname "$0")/wine-env.sh"
export WINEPREFIX="$1"
shift
exec "$WINE" "$@"
