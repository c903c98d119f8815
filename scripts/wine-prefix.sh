#!/usr/bin/env bash
# Creates and configures the Wine prefix that the tests and the run command use:
#   wine-prefix.sh PREFIX
# A new prefix is booted once; the configuration below is applied every time (it is cheap), so a
# change here reaches existing prefixes too. Run it while no wineserver of PREFIX is up: drive
# letters, labels and drive types are read when the server starts.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/wine-env.sh"
export WINEPREFIX="$1"

if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$WINEPREFIX"
  "$WINE" wineboot -i </dev/null >/dev/null 2>&1 || true
  "$WINESERVER" -w
fi

# Wine's own fonts, so caption buttons and texts draw as glyphs.
fonts="$WINEPREFIX/drive_c/windows/Fonts"
mkdir -p "$fonts"
for font in /usr/share/wine/fonts/*.ttf; do
  if [ -e "$font" ]; then ln -sf "$font" "$fonts/"; fi
done

# Drive C: carries the label "System".
printf 'System\n' > "$WINEPREFIX/drive_c/.windows-label"

# --- Drives of the server's volume-name and CD-ROM tests -----------------------------------------
# D: a CD-ROM drive (its type is set in wine-prefix.reg), E: a drive without a label, F: a drive
# whose label is not ASCII, Q: no drive at all, so its volume query fails.
drives="$WINEPREFIX/quorvane-drives"
mkdir -p "$drives/cdrom" "$drives/unlabelled" "$drives/unicode"
rm -f "$drives/unlabelled/.windows-label"
printf 'Données 数据 \xf0\x9d\x84\x9e\n' > "$drives/unicode/.windows-label"
ln -sfn "$drives/cdrom" "$WINEPREFIX/dosdevices/d:"
ln -sfn "$drives/unlabelled" "$WINEPREFIX/dosdevices/e:"
ln -sfn "$drives/unicode" "$WINEPREFIX/dosdevices/f:"
rm -f "$WINEPREFIX/dosdevices/q:" "$WINEPREFIX/dosdevices/q::"
# --- end of the server's test drives --------------------------------------------------------------

"$WINE" regedit /S "$here/wine-prefix.reg" </dev/null >/dev/null 2>&1
# Ending the server at once saves the registry; waiting for it to end by itself takes seconds.
"$WINESERVER" -k
