#!/usr/bin/env bash
# Builds the project and runs every test suite, then the engine's and the
# support library's tests again under AddressSanitizer and
# UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)

./scripts/build.sh
ctest --test-dir build --output-on-failure --parallel "$jobs"

# The sanitizer pass covers the libraries without a user interface.
if [[ ! -f build-asan/CMakeCache.txt ]]; then
  cmake -S . -B build-asan "${generator[@]}" -DCMAKE_BUILD_TYPE=Debug -DLUMIVARET_SANITIZE=ON
fi
cmake --build build-asan --parallel "$jobs" --target scrivcore_tests scrivcore_internal_tests support_tests
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure --parallel "$jobs" -L 'engine|support'
