#!/usr/bin/env bash
# Configures and builds the whole project into build/.
set -euo pipefail
cd "$(dirname "$0")/.."
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
if [[ ! -f build/CMakeCache.txt ]]; then
  cmake -S . -B build "${generator[@]}"
fi
cmake --build build --parallel "$(nproc)"
