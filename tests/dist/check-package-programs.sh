#!/usr/bin/env bash
# The programs of the packages extracted by build-packages.sh, run from that
# root as if installed: they work, read their data from the packaged
# /usr/share/inkvane, and carry what the packages say they carry.
# Usage: check-package-programs.sh PACKAGE_DIR SOURCE_DIR PROJECT_VERSION BUILT_INKVANE_CLI
set -euo pipefail
out="$1"
source_dir="$2"
version="$3"
built_cli="$4"
root="$out/root"
work="$(mktemp -d)"
cleanup() {
    stop_server
    rm -rf "$work"
}
trap cleanup EXIT
source "$source_dir/scripts/lib/private-desktop.sh"
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/config" XDG_DATA_HOME="$work/home/data"

failures=0
fail() {
    echo "FAIL: $*"
    failures=1
}

cli="$root/usr/bin/inkvane-cli"
server="$root/usr/bin/inkvane-server"
example="$source_dir/examples/hello.json"

"$cli" render "$example" >"$work/packaged.html" || fail "the packaged inkvane-cli render"
"$built_cli" render "$example" >"$work/built.html"
cmp -s "$work/packaged.html" "$work/built.html" || fail "the packaged inkvane-cli renders differently"
[[ "$("$server" --version)" == "inkvane-server $version" ]] || fail "the packaged inkvane-server --version"

start_server "$server" "$work/server" "$work/server.log" || fail "the packaged inkvane-server does not serve"

# Settings come from the packaged data, found beside the program: a copy of
# the two, with a setting changed, shows it.
mkdir -p "$work/root/usr/bin" "$work/root/usr/share"
cp -a "$cli" "$work/root/usr/bin/"
cp -a "$root/usr/share/inkvane" "$work/root/usr/share/"
sed -i 's|"placeholderLogoUrl": *"[^"]*"|"placeholderLogoUrl": "https://packaged.example/logo.png"|' \
    "$work/root/usr/share/inkvane/config/settings.json"
"$work/root/usr/bin/inkvane-cli" new | grep -q '"logoUrl": "https://packaged.example/logo.png"' ||
    fail "the packaged inkvane-cli does not read /usr/share/inkvane beside it"

# Dependencies on shared libraries come from the binaries themselves.
depends() { dpkg-deb --field "$out/$1"_*.deb Depends; }
depends inkvane | grep -q 'libqt6webenginewidgets6' || fail "inkvane does not depend on Qt WebEngine"
depends inkvane-cli | grep -q 'libqt6network6' || fail "inkvane-cli does not depend on Qt Network"
depends inkvane-server | grep -q 'libsqlite3-0' || fail "inkvane-server does not depend on SQLite"
if depends inkvane-server | grep -q 'libqt6'; then fail "inkvane-server depends on Qt"; fi
for package in inkvane inkvane-cli inkvane-server; do
    depends "$package" | grep -q "inkvane-data (= $version)" || fail "$package does not depend on its data"
done

grep -qx 'ExecStart=/usr/bin/inkvane-server serve --data /var/lib/inkvane $INKVANE_SERVER_OPTIONS' \
    "$root/usr/lib/systemd/system/inkvane-server.service" || fail "the unit does not start the packaged program"
appstreamcli validate-tree --no-net "$root" || fail "appstreamcli validate-tree"
for page in inkvane inkvane-cli inkvane-server; do
    zcat "$root/usr/share/man/man1/$page.1.gz" | grep -q "^\.SH OPTIONS\|^\.SH DESCRIPTION" || fail "manual page of $page"
done

exit "$failures"
