# Sourced by the commands that run Windows programs (test.sh, run.sh, bench/run.sh): installs what
# is missing, builds into BUILD_DIR (default: build/), prepares the Wine prefix of that build tree
# and starts the Wine session (display and wineserver, ended when the caller exits or is killed).
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export BUILD_DIR=${BUILD_DIR:-$root/build}
export WINEPREFIX="$BUILD_DIR/wineprefix"
. "$root/scripts/wine-env.sh"

# Programs of the prefix that a killed run left behind: the prefix must be configured without a
# server, and they may still hold the server's ports.
if [ -d "$WINEPREFIX" ]; then "$WINESERVER" -k >/dev/null 2>&1 || true; fi

"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
"$root/scripts/wine-prefix.sh" "$WINEPREFIX"

. "$root/scripts/wine-session.sh"

# The server listens on the fixed ports 10100 to 10104, so test and benchmark runs take them one at
# a time on this machine. Only this shell holds the lock (fd 9): run_in_session closes it for the
# programs it starts, so no program that outlives a killed run keeps the next one waiting.
server_ports_lock=/tmp/quorvane-test-ports.lock
lock_server_ports() {
  # Read-only is enough for flock, and the file may belong to another user: in sticky /tmp,
  # fs.protected_regular refuses even root an open with O_CREAT of another user's file.
  if [ ! -e "$server_ports_lock" ]; then (umask 022 && : >>"$server_ports_lock") 2>/dev/null || true; fi
  if ! { exec 9<"$server_ports_lock"; } 2>/dev/null; then
    echo "Cannot open the port lock $server_ports_lock for reading." >&2
    exit 1
  fi
  if ! flock -n 9; then
    echo "Waiting for another test or benchmark run to free the ports 10100-10104..." >&2
    flock 9
  fi
  refuse_taken_server_ports
}

# Stops the run when a program outside it listens on one of the server's ports for 127.0.0.1: the
# tests would talk to that program. A killed run's programs may take a moment to go.
refuse_taken_server_ports() {
  local taken=""
  for _ in $(seq 25); do
    taken=$(listening_server_port)
    [ -z "$taken" ] && return 0
    sleep 0.2
  done
  local port=${taken% *} inode=${taken#* } owner
  owner=$(find /proc/[0-9]*/fd -lname "socket:\[$inode\]" 2>/dev/null | head -n 1 | cut -d/ -f3 || true)
  [ -z "$owner" ] || owner=" (process $owner, $(cat "/proc/$owner/comm" 2>/dev/null || true))"
  echo "Port $port on 127.0.0.1 is taken by a program outside this run$owner. The run would talk to it instead of its own server: end that program and start again." >&2
  exit 1
}

# "PORT INODE" of the first socket listening on one of the ports 10100-10104 at an address that
# takes connections to 127.0.0.1: 127.0.0.1 or any address, in IPv4 or IPv6 (::ffff:127.0.0.1, ::).
listening_server_port() {
  local tables=() table
  for table in /proc/net/tcp /proc/net/tcp6; do [ ! -r "$table" ] || tables+=("$table"); done
  awk 'BEGIN {
         ports["2774"] = 10100; ports["2775"] = 10101; ports["2776"] = 10102
         ports["2777"] = 10103; ports["2778"] = 10104
         split("0100007F 00000000 0000000000000000FFFF00000100007F 00000000000000000000000000000000", list)
         for (i in list) takes_loopback[list[i]] = 1
       }
       $4 == "0A" {
         split($2, local, ":")
         if (local[2] in ports && local[1] in takes_loopback) { print ports[local[2]], $10; exit }
       }' "${tables[@]}" </dev/null
}

# Runs a command in the session and gives its exit status. It runs in the background so that an
# interrupt reaches this shell's traps at once; it does not inherit the port lock, and it is killed
# should this shell die without running its traps.
run_in_session() {
  setpriv --pdeathsig KILL -- "$@" 9<&- &
  session_command=$!
  local status=0
  wait "$session_command" || status=$?
  session_command=""
  return $status
}
