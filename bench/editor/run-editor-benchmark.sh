#!/usr/bin/env bash
# Runs the editor benchmark under Xvfb on the real web engine, as the
# application runs there (Chromium without GPU). Set QT_QUICK_BACKEND
# to choose a Qt Quick renderer yourself (see docs/performance.md).
# Usage: run-editor-benchmark.sh BUILD_DIR [benchmark options]
set -euo pipefail
build_dir="${1:?build directory}"
export QT_QPA_PLATFORM=xcb QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu
export INKVANE_DATA_DIR="${INKVANE_DATA_DIR:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}"
if [[ $(id -u) -eq 0 ]]; then
    export QTWEBENGINE_DISABLE_SANDBOX=1
fi
exec xvfb-run -a -s "-screen 0 1400x900x24" "$build_dir/bin/inkvane_editor_bench" "${@:2}"
