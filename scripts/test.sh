#!/usr/bin/env bash
# Builds the project and runs every test suite, then the engine's and the
# support library's tests again under AddressSanitizer and
# UndefinedBehaviorSanitizer, and builds everything once more with clang.
# Both compilers build without a warning (warnings are errors here).
#
# The three passes run one after the other even when one fails, so one
# failure never hides another; the script ends with the list of failed
# passes and a non-zero status if there are any.
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1
jobs=$(nproc)
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)

# Each pass stops at its first failing step and returns its status.
main_pass() {
  LUMIVARET_WERROR=ON ./scripts/build.sh &&
    ctest --test-dir build --output-on-failure --parallel "$jobs"
}

# The sanitizer pass covers the libraries without a user interface.
sanitizer_pass() {
  if [[ ! -f build-asan/CMakeCache.txt ]]; then
    cmake -S . -B build-asan "${generator[@]}" -DCMAKE_BUILD_TYPE=Debug -DLUMIVARET_SANITIZE=ON || return
  fi
  cmake --build build-asan --parallel "$jobs" --target scrivcore_tests scrivcore_internal_tests \
    scrivcore_memory_tests support_tests support_gfx_tests &&
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
      ctest --test-dir build-asan --output-on-failure --parallel "$jobs" -L 'engine|support'
}

# The whole project with clang as well; its headless suites run too.
clang_pass() {
  if [[ ! -f build-clang/CMakeCache.txt ]]; then
    CC=clang CXX=clang++ cmake -S . -B build-clang "${generator[@]}" -DLUMIVARET_WERROR=ON || return
  fi
  cmake --build build-clang --parallel "$jobs" &&
    ctest --test-dir build-clang --output-on-failure --parallel "$jobs" -LE gui
}

# The end of each failed test's output, from ctest's log of the pass: the
# log's tail is often all a CI run shows.
failed_test_outputs() {
  local build_dir=$1
  python3 - "${build_dir}/Testing/Temporary/LastTest.log" "${build_dir}/Testing/Temporary/LastTestsFailed.log" <<'PYTHON'
import sys
log_path, failed_path = sys.argv[1], sys.argv[2]
try:
    names = [line.split(":", 1)[1].strip() for line in open(failed_path) if ":" in line]
    log = open(log_path, errors="replace").read()
except OSError:
    sys.exit(0)
for name in names:
    start = log.find(" Testing: " + name + "\n")
    if start < 0:
        continue
    body = log[start:log.find("\n----------------------------------------------------------\n\n", start)]
    lines = [line for line in body.split("\n") if line.strip() and "dconf-WARNING" not in line]
    print("----- the end of %s's output -----" % name)
    print("\n".join(lines[-40:]))
PYTHON
}

failed=()
failed_outputs=$(mktemp) || exit 1
trap 'rm -f "$failed_outputs"' EXIT
# A failed pass is listed with the tests that failed in it (ctest keeps
# their names) and the end of their output, all at the end of the log, so
# the end of the log says what to look at.
run_pass() {
  local name=$1 build_dir=$3
  echo "=== ${name} ==="
  rm -f "${build_dir}/Testing/Temporary/LastTestsFailed.log"
  if ! "$2"; then
    echo "=== ${name}: FAILED ==="
    local entry="$name"
    local log="${build_dir}/Testing/Temporary/LastTestsFailed.log"
    if [[ -s "$log" ]]; then
      entry+=$'\n'"$(sed 's/^[0-9]*:/      failed test: /' "$log")"
    else
      entry+=$'\n      (no test failed: the build or the configuration did)'
    fi
    failed+=("$entry")
    failed_test_outputs "$build_dir" >>"$failed_outputs"
  fi
}

run_pass "tests (build)" main_pass build
run_pass "sanitizer tests (build-asan)" sanitizer_pass build-asan
run_pass "clang build and tests (build-clang)" clang_pass build-clang

if ((${#failed[@]} > 0)); then
  cat "$failed_outputs" >&2
  echo "Failed passes:" >&2
  printf '  %s\n' "${failed[@]}" >&2
  exit 1
fi
echo "All three passes passed."
