#!/bin/sh
# Starts the built program, lets it come up, asks it to end with SIGTERM
# and checks that it ended cleanly: exit status 0 and its debugger events
# removed. Runs under run-under-xvfb.sh.
program="$1"
# SMOKE_HOME (optional): the folder that holds the run's config and data
# folders, for a caller that looks at them afterwards. SMOKE_LOG (optional):
# where the program's output goes. SMOKE_WAIT_FOR (optional): a text the
# output must show before the program is asked to end.
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
home="${SMOKE_HOME:-$work}"
log="${SMOKE_LOG:-$work/log}"
export XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data"
"$program" >"$log" 2>&1 &
pid=$!
# Waits until the command succeeds (20 s at most); fails with the message
# when the time is up or the program has ended.
wait_until() {
  message=$1
  shift
  tries=0
  until "$@"; do
    if ! kill -0 "$pid" 2>/dev/null; then
      echo "the program ended on its own:"; cat "$log"; exit 1
    fi
    tries=$((tries + 1))
    if [ "$tries" -gt 200 ]; then
      echo "$message"; cat "$log"; kill "$pid"; wait "$pid"; exit 1
    fi
    sleep 0.1
  done
}
# The main frame makes the debugger events.
wait_until "no debugger event /LibEdebuger$pid" test -e "/dev/shm/sem.LibEdebuger$pid"
if [ -n "${SMOKE_WAIT_FOR:-}" ]; then
  wait_until "the program never said \"$SMOKE_WAIT_FOR\":" grep -q "$SMOKE_WAIT_FOR" "$log"
fi
sleep 1
kill -TERM "$pid"
wait "$pid"
status=$?
if [ "$status" -ne 0 ]; then
  echo "exit status $status"; cat "$log"; exit 1
fi
if [ -e "/dev/shm/sem.LibEdebuger$pid" ] || [ -e "/dev/shm/sem.WinEdebuger$pid" ]; then
  echo "debugger events left behind"; exit 1
fi
echo "1 passed, 0 failed"
