#!/usr/bin/env bash
# Builds the Debian packages from this build tree with CPack, as
# scripts/package.sh does, into OUT_DIR, and extracts them all into
# OUT_DIR/root for the tests that run what they hold.
# Usage: build-packages.sh BUILD_DIR OUT_DIR
set -euo pipefail
build_dir="$1"
out="$2"

rm -rf "$out"
mkdir -p "$out"
if ! cpack -G DEB --config "$build_dir/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1; then
    cat "$out/cpack.log"
    exit 1
fi
for package in "$out"/*.deb; do
    echo "$(basename "$package"): $(du -h "$package" | cut -f1)"
    dpkg-deb --extract "$package" "$out/root"
done
