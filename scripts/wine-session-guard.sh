#!/usr/bin/env bash
# Started by wine-session.sh with the parent-death signal TERM: when the session's shell dies
# without ending its session, even by SIGKILL, it ends the programs of the prefix (WINEPREFIX), so
# that none keeps the server's ports or the prefix after the run. USR1 dismisses it. It holds the
# build tree's lock (descriptor 8) for the session and lets go of it only when it exits.
. "$(dirname "$0")/wine-env.sh"

trap 'kill "$waiting"; "$WINESERVER" -k; exit 0' TERM
trap 'kill "$waiting"; exit 0' USR1
sleep infinity 8<&- &
waiting=$!
wait
