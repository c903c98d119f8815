# Sourced by the scripts that run Windows programs: the Wine environment of this project.
# Wine must not download Mono or Gecko (there is no network), and prints nothing of its own.
export WINEDEBUG=${WINEDEBUG:--all}  # kept when set from outside, to trace a run
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"  # no menu entries under $HOME
export LANG=C.UTF-8
WINE=/usr/lib/wine/wine64          # Debian installs no wine64 on PATH
WINESERVER=/usr/lib/wine/wineserver64
[ -x "$WINESERVER" ] || WINESERVER=wineserver
