#!/usr/bin/env bash
# Runs one Windows program under Wine in the given prefix: wine-exec.sh PREFIX PROGRAM.exe [ARGS...]
# CMake uses it as the emulator of every test. The program's output goes through a file: a Wine
# helper that the program starts (explorer.exe for the desktop) inherits its output and may outlive
# it, and ctest would wait for that helper on an output pipe.
set -e
. "$(dirname "$0")/wine-env.sh"
export WINEPREFIX="$1"
shift
output=$(mktemp)
trap 'rm -f "$output"' EXIT
status=0
"$WINE" "$@" >"$output" 2>&1 || status=$?
cat "$output"
if [ "$status" -ne 0 ] && [ ! -s "$output" ]; then
  echo "$1 ended with status $status and printed nothing."
fi
exit $status
