#!/usr/bin/env bash
# Installs what is needed, builds Inkvane and starts it.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${INKVANE_BUILD_DIR:-$root/build}"

"$root/scripts/setup.sh"
"$root/scripts/build.sh"
exec "$build_dir/bin/inkvane-cli" render "$root/examples/hello.json"
