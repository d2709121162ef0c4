#!/usr/bin/env bash
# The desktop entry, AppStream metadata, MIME type and icons of dist/, as
# the desktop's own tools read them, and one version named everywhere.
# Usage: check-desktop-files.sh SOURCE_DIR PROJECT_VERSION
set -euo pipefail
source_dir="$1"
version="$2"
dist="$source_dir/dist"
id=app.inkvane.Inkvane
desktop="$dist/applications/$id.desktop"
metainfo="$dist/metainfo/$id.metainfo.xml"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

failures=0
fail() {
    echo "FAIL: $*"
    failures=1
}

desktop-file-validate "$desktop" || fail "desktop-file-validate $desktop"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate $metainfo"

# An exported signature file is of Inkvane's type, which the desktop entry
# opens; any other JSON file stays JSON.
mkdir -p "$work/mime/packages"
cp "$dist/mime/$id.xml" "$work/mime/packages/"
XDG_DATA_DIRS="$work:/usr/share" update-mime-database "$work/mime"
content_type() {
    XDG_DATA_DIRS="$work:/usr/share" gio info --attributes=standard::content-type "$1" |
        sed -n 's/^ *standard::content-type: //p'
}
cp "$source_dir/examples/hello.json" "$work/2026-12-15_10-30-00_Inkvane.json"
cp "$source_dir/examples/hello.json" "$work/hello.json"
[[ "$(content_type "$work/2026-12-15_10-30-00_Inkvane.json")" == application/x-inkvane-signature+json ]] ||
    fail "an exported signature file is not of Inkvane's type"
[[ "$(content_type "$work/hello.json")" == application/json ]] || fail "other JSON files are no longer JSON"
grep -qx 'MimeType=application/x-inkvane-signature+json;' "$desktop" || fail "the desktop entry does not open the type"

# Every rendered icon has the size its folder names.
for png in "$dist"/icons/hicolor/*/apps/$id.png; do
    folder="$(basename "$(dirname "$(dirname "$png")")")"
    [[ "$(identify -format '%wx%h' "$png")" == "$folder" ]] || fail "$png is not $folder"
done
grep -qx "Icon=$id" "$desktop" || fail "the desktop entry names another icon"

# The project's version is the newest release everywhere.
[[ "$(dpkg-parsechangelog --file "$dist/debian/changelog" --show-field Version)" == "$version" ]] ||
    fail "dist/debian/changelog does not start with version $version"
[[ "$(xmllint --xpath 'string(//releases/release[1]/@version)' "$metainfo")" == "$version" ]] ||
    fail "the metainfo's newest release is not $version"

exit "$failures"
