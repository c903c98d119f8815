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

if [ -z "${DISPLAY:-}" ]; then
  displayfd=$(mktemp)
  # Xvfb picks a free display itself and writes its number once it accepts clients.
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$displayfd" >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do [ -s "$displayfd" ] && break; sleep 0.1; done
  [ -s "$displayfd" ] || { echo "Xvfb did not start" >&2; exit 1; }
  export DISPLAY=":$(head -n 1 "$displayfd")"
  rm -f "$displayfd"
fi

# One server for the whole session, so each program starts fast; the warm-up starts Wine's own
# services before the first test. Both keep their output open for good: detach them from it.
"$WINESERVER" -p </dev/null >/dev/null 2>&1
"$WINE" wineboot </dev/null >/dev/null 2>&1
