#!/usr/bin/env bash
# Installs what building and testing Quorvane needs, from Debian's packages. Idempotent: when
# everything is there it only checks and returns.
set -euo pipefail
. "$(dirname "$0")/steps.sh"

packages=(
  cmake make
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64   # compiler, windres, objdump
  googletest                                             # sources under /usr/src/googletest
  wine64 fonts-wine xvfb xauth                           # fonts-wine: Marlett for the caption buttons
  fonts-wqy-microhei                                     # the Chinese texts of the dialogs
  python3                                                # generates the icon and the frames
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO=sudo
echo "Installing: ${missing[*]}"
quietly package-lists $SUDO apt-get update -q
quietly install $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
