#!/usr/bin/env bash
# Runs the icon library benchmark under Xvfb.
# Usage: run-icon-library-benchmark.sh BUILD_DIR [SCREENSHOT.png]
set -euo pipefail
build_dir="${1:?build directory}"
export QT_QPA_PLATFORM=xcb
exec xvfb-run -a -s "-screen 0 1400x900x24" "$build_dir/bin/inkvane_icon_library_bench" "${@:2}"
