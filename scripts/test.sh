#!/usr/bin/env bash
# Builds the project and runs every test suite, then the engine's and the
# support library's tests again under AddressSanitizer and
# UndefinedBehaviorSanitizer, and builds everything once more with clang.
# Both compilers build without a warning (warnings are errors here).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)

LUMIVARET_WERROR=ON ./scripts/build.sh
ctest --test-dir build --output-on-failure --parallel "$jobs"

# The sanitizer pass covers the libraries without a user interface.
if [[ ! -f build-asan/CMakeCache.txt ]]; then
  cmake -S . -B build-asan "${generator[@]}" -DCMAKE_BUILD_TYPE=Debug -DLUMIVARET_SANITIZE=ON
fi
cmake --build build-asan --parallel "$jobs" --target scrivcore_tests scrivcore_internal_tests scrivcore_memory_tests support_tests support_gfx_tests
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure --parallel "$jobs" -L 'engine|support'

# The whole project with clang as well; its headless suites run too.
if [[ ! -f build-clang/CMakeCache.txt ]]; then
  CC=clang CXX=clang++ cmake -S . -B build-clang "${generator[@]}" -DLUMIVARET_WERROR=ON
fi
cmake --build build-clang --parallel "$jobs"
ctest --test-dir build-clang --output-on-failure --parallel "$jobs" -LE gui
