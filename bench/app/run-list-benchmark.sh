#!/usr/bin/env bash
# Runs the list-opening benchmark under Xvfb on the real web engine.
# Usage: run-list-benchmark.sh BUILD_DIR [SCREENSHOT.png]
set -euo pipefail
build_dir="${1:?build directory}"
export QT_QPA_PLATFORM=xcb QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu
if [[ $(id -u) -eq 0 ]]; then
    export QTWEBENGINE_DISABLE_SANDBOX=1
fi
exec xvfb-run -a -s "-screen 0 1400x900x24" "$build_dir/bin/inkvane_list_bench" "${@:2}"
