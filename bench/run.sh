#!/usr/bin/env bash
# Builds what is missing and runs the server benchmark under Wine: bench/run.sh [rounds] [file MiB]
# It prints each figure of the server beside the baseline's and their ratio; the exit status is 0
# when every ratio reaches 0.9, 2 when one does not, 1 when the run failed.
set -euo pipefail
. "$(dirname "$0")/../scripts/prepare.sh"
lock_server_ports
refuse_taken_server_ports

cd "$BUILD_DIR/bin"
run_in_session "$WINE" quorvane_bench.exe "$@"
