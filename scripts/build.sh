#!/usr/bin/env bash
# Configures and builds Quorvane and its tests into BUILD_DIR (default: build/).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
. "$root/scripts/steps.sh"
werror=OFF
[ -n "${CI:-}" ] && werror=ON
quietly configure cmake -S "$root" -B "$build" \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DQUORVANE_WERROR=$werror
# The compiler's progress and errors stay in view.
cmake --build "$build" -j "$(nproc)" || {
  status=$?
  echo "Set-up step 'build' failed: it exited with status $status; its output is above." >&2
  exit "$status"
}
