# Sourced by prepare.sh once BUILD_DIR, WINEPREFIX and the set-up steps (steps.sh) are there: gives
# the caller an X display (a private Xvfb when DISPLAY is not set) and one persistent wineserver for
# the prefix, whose default desktop stays open for the whole session, and ends both when the caller
# exits, whether it succeeds, fails or is interrupted. Should the caller be killed outright, the
# session guard ends the prefix's programs and the Xvfb ends with its parent.
session_scripts=$(dirname "${BASH_SOURCE[0]}")
. "$session_scripts/wine-env.sh"

xvfb_pid=""
guard_pid=""
session_command=""
session_end() {
  if [ -n "$session_command" ]; then
    kill -KILL "$session_command" 2>/dev/null || true
    wait "$session_command" 2>/dev/null || true
  fi
  "$WINESERVER" -k >/dev/null 2>&1 || true
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  if [ -n "$guard_pid" ]; then
    kill -USR1 "$guard_pid" 2>/dev/null || true
    wait "$guard_pid" 2>/dev/null || true
  fi
}
trap session_end EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

# The guard keeps the build tree's lock (descriptor 8) until it is dismissed or has ended the
# programs of its killed caller, so that no next command starts on the tree before that.
setpriv --pdeathsig TERM -- "$session_scripts/wine-session-guard.sh" </dev/null >/dev/null 2>&1 &
guard_pid=$!

# Without a window manager, Wine waits about two seconds after a shown window closes for one to
# withdraw it: under the private Xvfb, which has none, Wine's windows are unmanaged. On a real
# desktop they stay managed.
managed=Y
if [ -z "${DISPLAY:-}" ]; then
  # Xvfb picks a free display itself and writes its number once it accepts clients.
  mkdir -p "$step_logs"
  exec {xvfb_displayfd}< <(exec setpriv --pdeathsig TERM -- \
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>&1 >"$(step_log xvfb)" 2>&1 8<&-)
  xvfb_pid=$!
  xvfb_display=""
  read -r -t 30 -u "$xvfb_displayfd" xvfb_display || true
  exec {xvfb_displayfd}<&-
  [ -n "$xvfb_display" ] || { step_failed xvfb "it gave no display number within 30 s"; exit 1; }
  export DISPLAY=":$xvfb_display"
  managed=N
fi

# One server for the whole session, so each program starts fast; the warm-up starts Wine's own
# services before the first test. Both keep their output open for good: it goes to their logs,
# never to the caller's. Neither keeps the build tree's lock. The prefix serves runs on the private Xvfb and on a real
# desktop alike: each session sets Managed.
quietly wineserver "$WINESERVER" -p </dev/null 8<&-
if [ "$managed" = N ]; then
  quietly window-management "$WINE" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f </dev/null 8<&-
else
  # Fails when there is no such value, which leaves nothing to do.
  logged window-management "$WINE" reg delete 'HKCU\Software\Wine\X11 Driver' /v Managed /f </dev/null 8<&- || true
fi
quietly warm-up "$WINE" wineboot </dev/null 8<&-

# Wine closes the default desktop, and ends the explorer.exe that owns its window, about a second
# after the last program using it ends: a test program that starts just then gets the desktop on
# its way out, and no window. A user of the desktop that lives as long as the session keeps it open
# between programs. It shows no window, says "ready" once it holds the desktop and has its window,
# and ends with every other program of the prefix. It keeps neither lock nor the caller's output.
exec {desktop_user_readyfd}< <(exec "$WINE" "$BUILD_DIR/bin/quorvane_desktop_user.exe" \
  </dev/null 2>"$(step_log desktop-user)" 8<&- 9<&-)
desktop_user_ready=""
read -r -t 30 -u "$desktop_user_readyfd" desktop_user_ready || true
exec {desktop_user_readyfd}<&-
[ "$desktop_user_ready" = ready ] || { step_failed desktop-user "it did not say it was ready within 30 s"; exit 1; }
