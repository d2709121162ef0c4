#!/usr/bin/env bash
# The main screens at the two window sizes every layout must hold,
# 1000x700 and 1920x1080, into docs/screenshots/<size>/.
# Usage: scripts/take-layout-screenshots.sh   (after scripts/build.sh)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
for size in 1000x700 1920x1080; do
    mkdir -p "$root/docs/screenshots/$size"
    INKVANE_SCREEN="$size" INKVANE_SHOTS="$root/docs/screenshots/$size" bash "$root/scripts/take-screenshots.sh"
done
