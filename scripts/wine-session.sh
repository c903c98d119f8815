# Sourced by test.sh and run.sh after WINEPREFIX is set: gives the caller an X display (a private
# Xvfb when DISPLAY is not set) and one persistent wineserver for the prefix, and ends both when the
# caller exits, whether it succeeds, fails or is interrupted.
. "$(dirname "${BASH_SOURCE[0]}")/wine-env.sh"

xvfb_pid=""
session_end() {
  "$WINESERVER" -k >/dev/null 2>&1 || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
}
trap session_end EXIT
trap 'exit 130' INT TERM

# Without a window manager, Wine waits about two seconds after a shown window closes for one to
# withdraw it: under the private Xvfb, which has none, Wine's windows are unmanaged. On a real
# desktop they stay managed.
managed=Y
if [ -z "${DISPLAY:-}" ]; then
  displayfd=$(mktemp)
  # Xvfb picks a free display itself and writes its number once it accepts clients.
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$displayfd" >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do [ -s "$displayfd" ] && break; sleep 0.1; done
  [ -s "$displayfd" ] || { echo "Xvfb did not start" >&2; exit 1; }
  export DISPLAY=":$(head -n 1 "$displayfd")"
  rm -f "$displayfd"
  managed=N
fi

# One server for the whole session, so each program starts fast; the warm-up starts Wine's own
# services before the first test. Both keep their output open for good: detach them from it.
# The prefix serves runs on the private Xvfb and on a real desktop alike: each session sets Managed.
"$WINESERVER" -p </dev/null >/dev/null 2>&1
if [ "$managed" = N ]; then
  "$WINE" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f </dev/null >/dev/null 2>&1
else
  "$WINE" reg delete 'HKCU\Software\Wine\X11 Driver' /v Managed /f </dev/null >/dev/null 2>&1 || true
fi
"$WINE" wineboot </dev/null >/dev/null 2>&1
