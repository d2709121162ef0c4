#!/usr/bin/env bash
# Puts real photographs for the image tests and benchmarks into DEST:
# autumn.jpg (2560x1600), autumn-1600x1200.jpg and photo-12mp.jpg (4000x3000),
# taken from Debian's plasma-workspace-wallpapers package. Idempotent.
set -euo pipefail
dest="$1"
if [[ -f "$dest/photo-12mp.jpg" ]]; then
    exit 0
fi
mkdir -p "$dest"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
apt-get download plasma-workspace-wallpapers >/dev/null 2>&1 || {
    apt-get update -q >/dev/null && apt-get download plasma-workspace-wallpapers >/dev/null
}
dpkg -x plasma-workspace-wallpapers_*.deb unpacked
images=unpacked/usr/share/wallpapers/Autumn/contents/images
cp "$images/2560x1600.jpg" "$dest/autumn.jpg"
convert "$images/2560x1600.jpg" -resize '1600x1200!' "$dest/autumn-1600x1200.jpg"
convert "$images/2560x1600.jpg" -resize '4000x3000!' -quality 92 "$dest/photo-12mp.jpg"
