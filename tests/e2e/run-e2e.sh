#!/bin/sh
# Runs the end-to-end test of a user's day on a private Xvfb display with
# the Openbox window manager, so the program gets real window-manager
# behaviour (focus, decorations, dialogs placed over their parent).
#   run-e2e.sh BUILD_DIR [OUTPUT_DIR]
# The screenshots and the program's logs go to OUTPUT_DIR
# (default BUILD_DIR/e2e-output).
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd) || { echo "usage: run-e2e.sh BUILD_DIR [OUTPUT_DIR]" >&2; exit 2; }
output=${2:-$build/e2e-output}
for tool in Xvfb openbox xdotool xmodmap xwininfo import compare 7zz python3; do
  command -v "$tool" >/dev/null || { echo "missing $tool: run scripts/setup.sh" >&2; exit 1; }
done
mkdir -p "$output" || exit 1
# The day's temporary files go to a folder of its own, removed when it ends,
# also when ctest ends it at its time limit.
. "$here/../shell/gui/private-temporary-folder.sh"

fifo_dir=$(mktemp -d) || exit 1
mkfifo "$fifo_dir/display" || exit 1
# -displayfd picks a free display number and writes it to the descriptor.
Xvfb -displayfd 3 -screen 0 1280x860x24 -nolisten tcp 3>"$fifo_dir/display" >/dev/null 2>&1 &
xvfb_pid=$!
read -r display <"$fifo_dir/display"
rm -rf "$fifo_dir"
if [ -z "$display" ]; then
  echo "Xvfb did not start" >&2
  kill "$xvfb_pid" 2>/dev/null
  remove_private_temporary_folder
  exit 1
fi
export DISPLAY=":$display"
# Openbox reads its settings from a folder of the test's own.
wm_home=$(mktemp -d) || exit 1
XDG_CONFIG_HOME="$wm_home" openbox --sm-disable >"$output/openbox.log" 2>&1 &
wm_pid=$!

LANG=C.UTF-8 python3 "$here/user_day.py" --build "$build" --output "$output"
status=$?

kill "$wm_pid" 2>/dev/null
wait "$wm_pid" 2>/dev/null
kill "$xvfb_pid" 2>/dev/null
wait "$xvfb_pid" 2>/dev/null
rm -rf "$wm_home"
remove_private_temporary_folder
exit $status
