#!/usr/bin/env bash
# The HTML generator against MJML compiling a similar signature, in one run:
# the generator's copy and email-safe forms (Google Benchmark, medians of
# REPETITIONS), then MJML's compile (its median per repetition), and the
# ratios. MJML is installed from the npm registry into bench/render/mjml
# on first use (node_modules is never committed).
#
# Usage: bench/render/run-generator-benchmark.sh [BUILD_DIR] [REPETITIONS]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build_dir="${1:-$here/../../build}"
repetitions="${2:-5}"

if [ ! -d "$here/mjml/node_modules/mjml" ]; then
    npm ci --prefix "$here/mjml" --no-audit --no-fund --loglevel=error
fi

generator="$(mktemp)"
trap 'rm -f "$generator"' EXIT
"$build_dir/bin/inkvane_signature_bench" --benchmark_filter='BM_generate' \
    --benchmark_repetitions="$repetitions" --benchmark_report_aggregates_only=true \
    --benchmark_format=json > "$generator"
mjml_median="$(node "$here/mjml/compile-benchmark.js" "$repetitions" 50 |
    awk '{print $2}' | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}')"

python3 - "$generator" "$mjml_median" <<'PY'
import json, sys
runs = json.load(open(sys.argv[1]))["benchmarks"]
mjml = float(sys.argv[2])
medians = {r["run_name"]: r for r in runs if r["aggregate_name"] == "median"}
copy = medians["BM_generateHtml"]["real_time"]
for name, run in medians.items():
    print(f"{name:28} median {run['real_time']:8.1f} us wall  {run['cpu_time']:8.1f} us cpu")
safe = medians["BM_generateEmailSafeHtml"]["real_time"]
print(f"{'MJML compile':28} median {mjml:8.1f} us wall")
print(f"email-safe / copy: {safe / copy:.2f}x   MJML / copy: {mjml / copy:.0f}x   MJML / email-safe: {mjml / safe:.0f}x")
PY
