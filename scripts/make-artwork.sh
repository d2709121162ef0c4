#!/usr/bin/env bash
# Draws the starter images kept in resources/:
#   resources/icons/         the default icons, from the SVG glyphs of two npm
#                            packages (listed in tools/artwork/icons.txt)
#   resources/placeholders/  the placeholder logos and portraits, drawn by
#                            tools/artwork/PlaceholderPainter.cpp
# Run it again after changing the list, a package version or the drawing
# code, then look at the images and update resources/icons/CREDITS.md.
# It needs npm (to fetch the packages; nothing of them is run) and builds
# inkvane-artwork into the build folder.
#
#   bash scripts/make-artwork.sh [BUILD_DIR]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${1:-$root/build}"
simple_icons_version=16.37.0
tabler_icons_version=3.57.0

cmake --build "$build_dir" --target inkvane-artwork
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

(cd "$work" && npm pack --silent "simple-icons@$simple_icons_version" "@tabler/icons@$tabler_icons_version" >/dev/null)
mkdir -p "$work/packages/simple-icons" "$work/packages/tabler"
tar -xzf "$work/simple-icons-$simple_icons_version.tgz" -C "$work/packages/simple-icons" --strip-components=1
tar -xzf "$work/tabler-icons-$tabler_icons_version.tgz" -C "$work/packages/tabler" --strip-components=1

rm -f "$root"/resources/icons/*.png "$root"/resources/placeholders/*.png
export QT_QPA_PLATFORM=offscreen
"$build_dir/bin/inkvane-artwork" icons "$root/tools/artwork/icons.txt" "$work/packages" "$root/resources/icons"
"$build_dir/bin/inkvane-artwork" placeholders "$root/resources/placeholders"
