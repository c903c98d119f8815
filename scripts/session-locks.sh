# Sourced by prepare.sh after BUILD_DIR is set: the two locks that keep the project's commands
# (scripts/run.sh, scripts/test.sh, bench/run.sh) out of each other's way.
# - The build tree's lock ($BUILD_DIR/session.lock, descriptor 8) is taken before anything touches
#   the tree, and held for the command's whole life by its shell, by each set-up step it runs (a
#   step goes on to its end should the command be killed meanwhile) and by its session guard, which
#   lets go only once it has ended the programs of a killed command. Held, it means a live command
#   uses the tree; free, whatever still runs in the tree's Wine prefix is a dead command's remains.
# - The ports lock (/tmp/quorvane-test-ports.lock, descriptor 9) is the machine's, as the server's
#   ports 10100 to 10104 are: commands on different build trees take them one at a time.
# Behind a test or benchmark run, or the remains of a killed command, a command waits and says for
# whom; beside the running utility it stops at once and says so, since that runs until its user
# ends it. No other program started by a command keeps either descriptor.

build_tree_lock="$BUILD_DIR/session.lock"
server_ports_lock=/tmp/quorvane-test-ports.lock

lock_build_tree() {
  mkdir -p "$BUILD_DIR"
  # Opened for writing too: some file systems (NFS) grant an exclusive lock only then.
  exec 8<>"$build_tree_lock"
  take_lock 8 "$build_tree_lock" "to finish with the build tree $BUILD_DIR"
}

lock_server_ports() {
  # Read-only is enough for flock, and the file may belong to another user: in sticky /tmp,
  # fs.protected_regular refuses even root an open with O_CREAT of another user's file.
  if [ ! -e "$server_ports_lock" ]; then (umask 022 && : >>"$server_ports_lock") 2>/dev/null || true; fi
  if ! { exec 9<"$server_ports_lock"; } 2>/dev/null; then
    echo "Cannot open the port lock $server_ports_lock for reading." >&2
    exit 1
  fi
  take_lock 9 "$server_ports_lock" "to free the ports 10100-10104"
}

# take_lock FD FILE WAITING_FOR: takes the lock of FILE, open on FD, for this shell.
take_lock() {
  local fd=$1 file=$2 waiting_for=$3 told="" holder message
  until try_lock "$file" -n "$fd"; do
    holder=$(lock_holder "$file")
    if [ "${holder#* }" = scripts/run.sh ]; then
      describe_running_utility "${holder%% *}" >&2
      exit 1
    fi
    case $holder in
      "") message="another run" ;;
      killed) message="the programs of a killed run" ;;
      *) message="${holder#* } (process ${holder%% *})" ;;
    esac
    message="Waiting for $message $waiting_for..."
    if [ "$message" != "$told" ]; then
      echo "$message" >&2
      told=$message
    fi
    if try_lock "$file" -w 1 "$fd"; then break; fi
  done
}

# try_lock FILE FLOCK_ARGS...: true when flock took the lock, false when another holds it (status 1,
# also when -w runs out). Any other failure would never end, so the command stops on it.
try_lock() {
  local file=$1 status=0 error
  shift
  error=$(flock "$@" 2>&1) || status=$?
  case $status in
    0) return 0 ;;
    1) return 1 ;;
  esac
  echo "Cannot lock $file: flock exited with status $status${error:+ ($error)}." >&2
  exit 1
}

# Who holds the lock of FILE: "PID COMMAND" of the project's command; else "killed" when only
# programs of a command that is gone hold it (its session guard ending its programs, a build step or
# the prefix step finishing); nothing when none can be seen (the lock was just let go, or its holder
# belongs to another user). The kernel shows a lock in the descriptor information of every process
# that shares the locked descriptor, not in that of its waiters.
lock_holder() {
  local file pid fd command remains=""
  file=$(realpath -- "$1")
  while read -r pid fd; do
    grep -qs '^lock:' "/proc/$pid/fdinfo/$fd" || continue
    command=$(command_of "$pid")
    # A subshell of a script shares its descriptor and its script: name the script's own shell.
    if [ -n "$command" ] && [ "$(command_of "$(parent_of "$pid")")" = "$command" ]; then continue; fi
    case $command in
      scripts/run.sh | scripts/test.sh | bench/run.sh) echo "$pid $command"; return ;;
      *) remains=killed ;;
    esac
  done < <(descriptors_open_on "$file")
  echo "$remains"
}

# "PID FD" of each descriptor open on TARGET: a file by its absolute path, or a socket as
# socket:[INODE]. The link is compared whole, so that no character of a path acts as a pattern.
descriptors_open_on() {
  find /proc/[0-9]*/fd -maxdepth 1 -type l -printf '%p\t%l\n' 2>/dev/null |
    target=$1 awk '{ tab = index($0, "\t") }
                   substr($0, tab + 1) == ENVIRON["target"] { split(substr($0, 1, tab - 1), path, "/"); print path[3], path[5] }'
}

parent_of() {
  awk '/^PPid:/ { print $2 }' "/proc/$1/status" 2>/dev/null
}

# The script a shell runs, as "scripts/test.sh": bash keeps its script open on descriptor 255.
command_of() {
  local script
  [ -n "$1" ] || return 0
  script=$(readlink "/proc/$1/fd/255" 2>/dev/null) || return 0
  echo "$(basename "$(dirname "$script")")/$(basename "$script")"
}

# What a command that meets the utility's run command, process PID, tells its user. The port is
# named only when a program of that run's Wine prefix listens on it.
describe_running_utility() {
  local port
  port=$(port_of_prefix "$(dirname "$(readlink "/proc/$1/fd/8")")/wineprefix")
  if [ -n "$port" ]; then
    echo "Quorvane started by scripts/run.sh, process $1, serves on port $port: end it and start again."
  else
    echo "Quorvane is being started by scripts/run.sh, process $1: end it and start again."
  fi
}

# The server port on which a program of the Wine prefix PREFIX listens. Under Wine the wineserver
# holds a program's sockets, and it runs with the prefix in its environment.
port_of_prefix() {
  local port inode pid fd
  while read -r port inode; do
    while read -r pid fd; do
      if grep -qsxzF "WINEPREFIX=$1" "/proc/$pid/environ"; then
        echo "$port"
        return
      fi
    done < <(descriptors_open_on "socket:[$inode]")
  done < <(listening_server_ports)
}

# Stops the run when a program outside it listens on one of the server's ports for 127.0.0.1: the
# tests would talk to that program. A killed run's programs may take a moment to go.
refuse_taken_server_ports() {
  local port="" inode owner=""
  for _ in $(seq 25); do
    read -r port inode < <(listening_server_ports) || return 0
    sleep 0.2
  done
  read -r owner _ < <(descriptors_open_on "socket:[$inode]") || true
  [ -z "$owner" ] || owner=" (process $owner, $(cat "/proc/$owner/comm" 2>/dev/null || true))"
  echo "Port $port on 127.0.0.1 is taken by a program outside this run$owner. The run would talk to it instead of its own server: end that program and start again." >&2
  exit 1
}

# "PORT INODE" of each socket listening on one of the ports 10100-10104 at an address that takes
# connections to 127.0.0.1: 127.0.0.1 or any address, in IPv4 or IPv6 (::ffff:127.0.0.1, ::).
listening_server_ports() {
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
         if (local[2] in ports && local[1] in takes_loopback) print ports[local[2]], $10
       }' "${tables[@]}" </dev/null
}
