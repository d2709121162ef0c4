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
    -DINKVANE_BUILD_FUZZERS=ON -DINKVANE_BUILD_APP=OFF -DINKVANE_BUILD_TESTS=OFF -DINKVANE_BUILD_BENCHMARKS=OFF
cmake --build "$build_dir" -j "${INKVANE_JOBS:-2}" --target "$target"

corpus_source="$(find "$root/fuzz" -path "*/corpus" -type d -print | while read -r dir; do
    [[ -f "$dir/../CMakeLists.txt" ]] && grep -q "$target" "$dir/../CMakeLists.txt" && echo "$dir"; done | head -n 1)"
work_corpus="$build_dir/corpus/$target"
mkdir -p "$work_corpus"
[[ -n "$corpus_source" ]] && cp -n "$corpus_source"/* "$work_corpus"/ 2>/dev/null || true
"$build_dir/bin/$target" -max_total_time="$seconds" -max_len=65536 "$work_corpus"
