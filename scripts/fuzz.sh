#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build-fuzz/ and runs one of
# them. Usage: scripts/fuzz.sh [TARGET] [SECONDS]
#   TARGET defaults to inkvane_signature_fuzzer; SECONDS to 60.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
target="${1:-inkvane_signature_fuzzer}"
seconds="${2:-60}"
build_dir="$root/build-fuzz"

"$root/scripts/setup.sh"
CXX=clang++ cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DINKVANE_BUILD_FUZZERS=ON -DINKVANE_BUILD_SERVER=ON -DINKVANE_BUILD_APP=OFF -DINKVANE_BUILD_TESTS=OFF -DINKVANE_BUILD_BENCHMARKS=OFF
cmake --build "$build_dir" -j "${INKVANE_JOBS:-2}" --target "$target"

# Seeds live in fuzz/<area>/corpus/<target>/, a dictionary (if any) beside
# them as fuzz/<area>/<target>.dict.
work_corpus="$build_dir/corpus/$target"
mkdir -p "$work_corpus"
seeds="$(find "$root/fuzz" -type d -path "*/corpus/$target" -print -quit)"
[[ -n "$seeds" ]] && cp -rn "$seeds"/. "$work_corpus"/
dictionary="$(find "$root/fuzz" -name "$target.dict" -print -quit)"
"$build_dir/bin/$target" -max_total_time="$seconds" -max_len=65536 ${dictionary:+-dict="$dictionary"} "$work_corpus"
