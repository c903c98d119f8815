#!/usr/bin/env bash
# Creates and configures the Wine prefix that the tests and the run command use:
#   wine-prefix.sh PREFIX
# A new prefix is booted once; the configuration below is applied every time (it is cheap), so a
# change here reaches existing prefixes too. A prefix that cannot be configured is booted anew, once.
# Run it holding the build tree's lock (descriptor 8): any program of the prefix that still runs is
# then a killed command's remains, which it ends first, since drive letters, labels and drive types
# are read when the server starts (and the remains may hold the server's ports). It keeps the lock
# until it has ended the Wine programs it started, and none of them keeps it: should its caller be
# killed, it finishes alone, and nothing of it runs on once the lock is free.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/wine-env.sh"
. "$here/steps.sh"
export WINEPREFIX="$1"
# Written once a boot has ended well. A boot cut short leaves a prefix that has system.reg and looks
# booted, but on which Wine's tools fail, every time.
booted_mark="$WINEPREFIX/.quorvane-booted"

boot_prefix() {
  rm -rf "$WINEPREFIX"
  mkdir -p "$WINEPREFIX"
  quietly prefix-boot boot_and_wait 8<&-
  : >"$booted_mark"
}

# wineboot returns before the boot is over; the server it started ends when it is.
boot_and_wait() {
  "$WINE" wineboot -i </dev/null && "$WINESERVER" -w
}

# Ends the prefix's server and its programs; it saves the registry at once, where waiting for the
# server to end by itself takes seconds. Nothing to end is fine.
end_prefix_programs() {
  "$WINESERVER" -k >/dev/null 2>&1 8<&- || true
}

link_files() {
  # Wine's own fonts, so caption buttons and texts draw as glyphs.
  local fonts="$WINEPREFIX/drive_c/windows/Fonts" font
  mkdir -p "$fonts"
  for font in /usr/share/wine/fonts/*.ttf; do
    if [ -e "$font" ]; then ln -sf "$font" "$fonts/"; fi
  done

  # Drive C: carries the label "System".
  printf 'System\n' > "$WINEPREFIX/drive_c/.windows-label"

  # --- Drives of the server's volume-name and CD-ROM tests ---------------------------------------
  # D: a CD-ROM drive (its type is set in wine-prefix.reg), E: a drive without a label, F: a drive
  # whose label is not ASCII, Q: no drive at all, so its volume query fails.
  local drives="$WINEPREFIX/quorvane-drives"
  mkdir -p "$drives/cdrom" "$drives/unlabelled" "$drives/unicode"
  rm -f "$drives/unlabelled/.windows-label"
  printf 'Données 数据 \xf0\x9d\x84\x9e\n' > "$drives/unicode/.windows-label"
  ln -sfn "$drives/cdrom" "$WINEPREFIX/dosdevices/d:"
  ln -sfn "$drives/unlabelled" "$WINEPREFIX/dosdevices/e:"
  ln -sfn "$drives/unicode" "$WINEPREFIX/dosdevices/f:"
  rm -f "$WINEPREFIX/dosdevices/q:" "$WINEPREFIX/dosdevices/q::"
  # --- end of the server's test drives ------------------------------------------------------------
}

register_settings() {
  "$WINE" regedit /S "$here/wine-prefix.reg" </dev/null
}

end_prefix_programs
[ -f "$booted_mark" ] || boot_prefix
link_files
if ! quietly prefix-registry register_settings 8<&-; then
  echo "Booting the Wine prefix $WINEPREFIX anew." >&2
  end_prefix_programs
  boot_prefix
  link_files
  quietly prefix-registry register_settings 8<&-
fi
end_prefix_programs
