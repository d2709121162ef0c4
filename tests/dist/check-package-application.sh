#!/usr/bin/env bash
# The packaged application, run from the extracted root on a display of its
# own as a user starts it from the file manager, on its own computer (its
# local profile, no server): it imports the signature file named on its
# command line, takes the file of a second start into the running window,
# and writes only to the XDG folders. (Signing in to a server is the
# application's own business: it never takes inkvane-cli's sign-in.)
# Usage (under xvfb-run and dbus-run-session): check-package-application.sh PACKAGE_DIR SOURCE_DIR
set -euo pipefail
root="$1/root"
source_dir="$2"
work="$(mktemp -d)"
app_pid=""
cleanup() {
    if [[ -n "$app_pid" ]]; then
        kill "$app_pid" 2>/dev/null || true
        wait "$app_pid" 2>/dev/null || true
    fi
    stop_server
    rm -rf "$work"
}
trap cleanup EXIT
source "$source_dir/scripts/lib/private-desktop.sh"

failures=0
fail() {
    echo "FAIL: $*"
    failures=1
}

enter_private_home "$work/home"

# Two signature files as a user keeps them, each with an id of its own.
signature_file() {
    sed -e "s/Ada Lovelace/$2/" -e "s/3F2A8E62-5C1B-4B7A-9E0D-1A2B3C4D5E6F/$3/" \
        "$source_dir/examples/hello.json" >"$work/$1"
}
signature_file "2026-12-15_09-00-00_Inkvane.json" "OpenedFromTheFileManager" "0C7E7A52-5E0A-4C53-9E2B-1D3E0F6A0001"
signature_file "second.json" "HandedOverBySecondStart" "0C7E7A52-5E0A-4C53-9E2B-1D3E0F6A0002"
settings_hold() { grep -rqs "$1" "$XDG_CONFIG_HOME"; }
wait_until_settings_hold() {
    for _ in $(seq 600); do
        settings_hold "$1" && return 0
        sleep 0.1
    done
    return 1
}
find "$root" -printf '%p %s %T@\n' | sort >"$work/root-before"

mkdir "$work/cwd"
cd "$work/cwd"
"$root/usr/bin/inkvane" "$work/2026-12-15_09-00-00_Inkvane.json" 2>"$work/app.log" &
app_pid=$!
[[ -n "$(wait_for_window "$app_pid")" ]] || fail "no window"
wait_until_settings_hold OpenedFromTheFileManager || fail "the file on the command line was not imported"

timeout 20 "$root/usr/bin/inkvane" "$work/second.json" || fail "a second start did not hand its file over"
wait_until_settings_hold HandedOverBySecondStart || fail "the running window did not import the second start's file"
kill -0 "$app_pid" || fail "the first start is gone"
[[ "$(xdotool search --onlyvisible --name 'Inkvane' | wc -l)" -eq 1 ]] || fail "a second window opened"

kill "$app_pid"
wait "$app_pid" 2>/dev/null || true
app_pid=""

[[ -z "$(ls -A "$work/cwd")" ]] || fail "files were written to the working folder: $(ls -A "$work/cwd")"
outside="$(cd "$HOME" && find . -mindepth 1 -maxdepth 1 ! -name config ! -name data ! -name cache ! -name state ! -name run)"
[[ -z "$outside" ]] || fail "files were written outside the XDG folders: $outside"
find "$root" -printf '%p %s %T@\n' | sort | cmp -s - "$work/root-before" || fail "the installed files changed"
if ((failures)); then
    cat "$work/app.log"
fi
exit "$failures"
