#!/usr/bin/env bash
# Renders the application icon's PNG sizes for the hicolor theme from its
# SVG. Run after changing dist/icons/hicolor/scalable/apps/*.svg and commit
# the PNGs it writes.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
icons="$root/dist/icons/hicolor"
name="app.inkvane.Inkvane"

command -v rsvg-convert >/dev/null || "$root/scripts/setup.sh"
for size in 16 22 24 32 48 64 128 256 512; do
    mkdir -p "$icons/${size}x${size}/apps"
    rsvg-convert --width "$size" --height "$size" "$icons/scalable/apps/$name.svg" \
        --output "$icons/${size}x${size}/apps/$name.png"
done
