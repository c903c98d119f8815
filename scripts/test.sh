#!/usr/bin/env bash
# Installs what is missing, builds Quorvane and its tests, and runs every test under Wine.
# Extra arguments go to ctest (for example -R server).
set -euo pipefail
. "$(dirname "$0")/prepare.sh"
lock_server_ports
refuse_taken_server_ports

cd "$BUILD_DIR"
run_in_session ctest --output-on-failure "$@"
