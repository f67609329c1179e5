#!/bin/sh
# Runs a GUI test program on a private Xvfb display that it starts and
# stops itself, so the tests need no desktop. Listing the tests needs no
# display, so the program then runs as it is. With --window-manager first,
# openbox manages the display (for tests of where windows land); with
# LUMIVARET_TESTS_UNDER_WINDOW_MANAGER=1 in the environment it manages every
# test's display, as a user's desktop does.
window_manager=
if [ -n "${LUMIVARET_TESTS_UNDER_WINDOW_MANAGER:-}" ]; then
  window_manager=openbox
fi
if [ "$1" = "--window-manager" ]; then
  window_manager=openbox
  shift
fi
for argument in "$@"; do
  case "$argument" in
    --gtest_list_tests) exec "$@" ;;
  esac
done

# The test's temporary files go to a folder of its own, removed when it
# ends, also when ctest ends it at its time limit.
. "$(dirname "$0")/private-temporary-folder.sh"

fifo_dir=$(mktemp -d) || exit 1
fifo="$fifo_dir/display"
mkfifo "$fifo" || exit 1
# -displayfd picks a free display number and writes it to the descriptor.
# -noreset: by default the server starts afresh each time its last client
# leaves, and drops every client still connecting at that moment, so a
# program starting just as a short-lived client (xdotool, xprop) ends finds
# no display; on a busy machine with few cores that moment is long.
Xvfb -displayfd 3 -screen 0 1280x900x24 -nolisten tcp -noreset 3>"$fifo" >/dev/null 2>&1 &
xvfb_pid=$!
read -r display <"$fifo"
rm -rf "$fifo_dir"
if [ -z "$display" ]; then
  echo "Xvfb did not start" >&2
  kill "$xvfb_pid" 2>/dev/null
  remove_private_temporary_folder
  exit 1
fi
# The test starts once a client gets through to the display (10 s at most).
tries=0
until DISPLAY=":$display" xdpyinfo >/dev/null 2>&1; do
  tries=$((tries + 1))
  if [ "$tries" -gt 200 ]; then
    echo "Xvfb on :$display takes no client" >&2
    kill "$xvfb_pid" 2>/dev/null
    remove_private_temporary_folder
    exit 1
  fi
  sleep 0.05
done
wm_pid=
wm_home=
if [ -n "$window_manager" ]; then
  # Openbox reads its settings from a folder of the test's own; the tests
  # start once it has taken the display (it names itself on the root).
  wm_home=$(mktemp -d) || exit 1
  DISPLAY=":$display" XDG_CONFIG_HOME="$wm_home" openbox --sm-disable >/dev/null 2>&1 &
  wm_pid=$!
  tries=0
  until DISPLAY=":$display" xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; do
    tries=$((tries + 1))
    if [ "$tries" -gt 200 ]; then
      echo "openbox did not start" >&2
      break
    fi
    sleep 0.05
  done
fi
# GTK's own settings (the file chooser's, for one) stay in memory: a test
# neither reads nor changes the user's. A test of where windows land may
# hold the window manager back (SIGSTOP) to play a slow machine: it finds
# the window manager's process in WINDOW_MANAGER_PID.
DISPLAY=":$display" GSETTINGS_BACKEND=memory WINDOW_MANAGER_PID="$wm_pid" "$@"
status=$?
if [ -n "$wm_pid" ]; then
  kill "$wm_pid" 2>/dev/null
  wait "$wm_pid" 2>/dev/null
  rm -rf "$wm_home"
fi
kill "$xvfb_pid" 2>/dev/null
wait "$xvfb_pid" 2>/dev/null
remove_private_temporary_folder
exit $status
