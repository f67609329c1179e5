#!/usr/bin/env bash
# Builds the whole IDE with AddressSanitizer and UndefinedBehaviorSanitizer
# into build-asan-gui/, runs its window tests there, then starts the IDE
# on a private display (Xvfb with Openbox) with an example project and
# gives it minutes of random clicks, keys, drags, window sizes and Chinese
# and English typing (scripts/random-input.py).
#
#   scripts/test-sanitized-ide.sh [--seconds N] [--seed N] [--no-window-tests]
#                                 [--no-web-pages] [--jobs N]
#
# It fails when a window test fails, when a sanitizer reports anything, or
# when any run of the IDE ends other than with status 0 (the random input
# may close it: it is started again; when the time is up it is ended with
# SIGTERM, and one still open 20 s later must be asking about unsaved edits
# and answering the window manager's ping). The reports, the program's
# output and the list of actions (with their times) go to
# build-asan-gui/random-input-<seed>/. Far too long for CI's time, so it is
# not part of scripts/test.sh.
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1
root=$(pwd)
seconds=300
seed=$(date +%s)
window_tests=1
web_pages=1
jobs=$(nproc)
while (($#)); do
  case "$1" in
    --seconds) seconds=$2; shift 2 ;;
    --seed) seed=$2; shift 2 ;;
    --no-window-tests) window_tests=0; shift ;;
    --no-web-pages) web_pages=0; shift ;;
    --jobs) jobs=$2; shift 2 ;;
    *) echo "usage: $0 [--seconds N] [--seed N] [--no-window-tests] [--no-web-pages] [--jobs N]" >&2; exit 2 ;;
  esac
done
for tool in cmake Xvfb openbox xdotool xmodmap python3; do
  command -v "$tool" >/dev/null || { echo "missing $tool: run scripts/setup.sh" >&2; exit 1; }
done

build=$root/build-asan-gui
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
if [[ ! -f $build/CMakeCache.txt ]]; then
  cmake -S . -B "$build" "${generator[@]}" "${launcher[@]}" -DLUMIVARET_SANITIZE=ON || exit 1
fi
cmake --build "$build" --parallel "$jobs" || exit 1

# The sanitizer's own dlopen does not search the program's library path,
# so the web pages' module is found only through LD_LIBRARY_PATH.
library_path=$build/lib${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}
# The toolkit and the desktop libraries keep memory to the end: leaks are
# not looked for here.
sanitizer_options=detect_leaks=0:abort_on_error=1:print_stacktrace=1
failed=()

if ((window_tests)); then
  echo "=== window tests under the sanitizers ==="
  if ! LD_LIBRARY_PATH=$library_path ASAN_OPTIONS=$sanitizer_options UBSAN_OPTIONS=$sanitizer_options \
    ctest --test-dir "$build" -L gui --output-on-failure --parallel "$jobs" --timeout 600; then
    failed+=("window tests (see ctest's list above)")
  fi
fi

echo "=== ${seconds} s of random input, seed ${seed} ==="
output=$build/random-input-$seed
rm -rf "$output"
mkdir -p "$output" || exit 1
work=$(mktemp -d) || exit 1
cp -r "$build/lumivaret/Examples/高级应用/TextTools" "$work/TextTools" || exit 1
# Whatever the input hands to the desktop (a browser, a file's program)
# goes nowhere.
mkdir -p "$work/bin"
for program in xdg-open gio sensible-browser x-www-browser; do
  printf '#!/bin/sh\nexit 0\n' >"$work/bin/$program"
  chmod +x "$work/bin/$program"
done

fifo_dir=$(mktemp -d) || exit 1
mkfifo "$fifo_dir/display" || exit 1
Xvfb -displayfd 3 -screen 0 1280x860x24 -nolisten tcp 3>"$fifo_dir/display" >/dev/null 2>&1 &
xvfb_pid=$!
read -r display <"$fifo_dir/display"
rm -rf "$fifo_dir"
if [[ -z $display ]]; then
  echo "Xvfb did not start" >&2
  exit 1
fi
export DISPLAY=":$display"
mkdir -p "$work/openbox"
XDG_CONFIG_HOME="$work/openbox" openbox --sm-disable >"$output/openbox.log" 2>&1 &
wm_pid=$!
cleanup() {
  kill "$wm_pid" "$xvfb_pid" 2>/dev/null
  wait "$wm_pid" "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# The input script starts the IDE, starts it again when the input closes
# it, asks it to end when the time is up, and fails on any run that ends
# other than with status 0 (a crash, a sanitizer's abort, a signal).
environment=(PATH="$work/bin:$PATH" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
  LANG=C.UTF-8 ASAN_OPTIONS="$sanitizer_options:log_path=$output/sanitizer"
  UBSAN_OPTIONS="$sanitizer_options:log_path=$output/sanitizer")
((web_pages)) && environment+=(LD_LIBRARY_PATH="$library_path")
if ! python3 "$root/scripts/random-input.py" --seconds "$seconds" --seed "$seed" --log "$output/actions.log" \
  --program-log "$output/program.log" -- env "${environment[@]}" "$build/lumivaret/lumivaret" \
  "$work/TextTools/TextTools.lmvproj"; then
  failed+=("the IDE ended badly or the input stopped (see $output/actions.log)")
fi

reports=$(find "$output" -name 'sanitizer.*' -size +0 2>/dev/null | sort)
if [[ -n $reports ]]; then
  for report in $reports; do
    echo "----- $report -----" >&2
    head -60 "$report" >&2
  done
  failed+=("sanitizer reports: $(echo "$reports" | tr '\n' ' ')")
fi
echo "actions in $output/actions.log"

if ((${#failed[@]} > 0)); then
  echo "Failed:" >&2
  printf '  %s\n' "${failed[@]}" >&2
  exit 1
fi
echo "No sanitizer report, no crash."
