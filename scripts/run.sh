#!/usr/bin/env bash
# Installs what is missing, builds Quorvane and runs it under Wine (inside a private Xvfb when no
# DISPLAY is set). It returns when the utility ends, with its exit status.
set -euo pipefail
. "$(dirname "$0")/prepare.sh"
# The utility takes the server's ports as test and benchmark runs do: it waits for one that runs,
# and one started beside it stops and says why.
lock_server_ports

echo "Quorvane runs on display $DISPLAY; a client connects to 127.0.0.1, port 10100 (or the next free one up to 10104)."
cd "$BUILD_DIR/bin"
run_in_session "$WINE" Quorvane.exe || {
  status=$?
  echo "Quorvane ended with status $status." >&2
  exit "$status"
}
