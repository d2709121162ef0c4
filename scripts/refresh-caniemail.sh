#!/usr/bin/env bash
# Refreshes the vendored caniemail data set (resources/caniemail/) from the
# npm package `caniemail`: its data/caniemail.json and its licence. The
# compatibility report reads that file; commit the result after checking
# the report's tests.
#
# Usage: scripts/refresh-caniemail.sh [VERSION]   (default: the latest)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
version="${1:-latest}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

tarball="$(cd "$work" && npm pack --silent "caniemail@$version")"
tar -xzf "$work/$tarball" -C "$work"
python3 -c 'import json, sys; data = json.load(open(sys.argv[1])); assert data["data"], "no features"' \
    "$work/package/data/caniemail.json"
target="$root/resources/caniemail"
mkdir -p "$target"
cp "$work/package/data/caniemail.json" "$target/caniemail.json"
cp "$work/package/LICENSE" "$target/LICENSE"
resolved="$(python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))["version"])' "$work/package/package.json")"
printf 'caniemail %s (npm), data/caniemail.json and its LICENSE (MIT).\n' "$resolved" > "$target/SOURCE"
echo "resources/caniemail: caniemail $resolved"
