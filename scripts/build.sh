#!/usr/bin/env bash
# Configures and builds Inkvane into build/ (Ninja, two jobs by default).
# Extra arguments go to CMake's configure step, e.g. -DINKVANE_BUILD_APP=OFF.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${INKVANE_BUILD_DIR:-$root/build}"
jobs="${INKVANE_JOBS:-2}"

cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
cmake --build "$build_dir" -j "$jobs"
