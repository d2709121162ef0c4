#!/usr/bin/env bash
# Installs what is needed, builds Inkvane and starts the desktop application.
# Without a display it runs under Xvfb (see README, "Running headless").
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${INKVANE_BUILD_DIR:-$root/build}"

"$root/scripts/setup.sh"
"$root/scripts/build.sh"

if [[ $(id -u) -eq 0 ]]; then
    # Chromium's sandbox refuses to run as root.
    export QTWEBENGINE_DISABLE_SANDBOX=1
fi
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
    echo "No display: starting Inkvane under Xvfb (screen 1400x900)." >&2
    export QTWEBENGINE_CHROMIUM_FLAGS="${QTWEBENGINE_CHROMIUM_FLAGS:---disable-gpu}"
    exec xvfb-run -a -s "-screen 0 1400x900x24" "$build_dir/bin/inkvane" "$@"
fi
exec "$build_dir/bin/inkvane" "$@"
