#!/usr/bin/env bash
# Configures and builds the whole project into build/.
set -euo pipefail
cd "$(dirname "$0")/.."
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
# LUMIVARET_WERROR=ON in the environment turns warnings into errors.
options=()
[[ -n "${LUMIVARET_WERROR:-}" ]] && options+=(-DLUMIVARET_WERROR="$LUMIVARET_WERROR")
if [[ ! -f build/CMakeCache.txt || ${#options[@]} -gt 0 ]]; then
  cmake -S . -B build "${generator[@]}" "${options[@]}"
fi
cmake --build build --parallel "$(nproc)"
