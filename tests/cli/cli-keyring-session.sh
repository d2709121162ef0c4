#!/usr/bin/env bash
# inkvane-cli against a separately started inkvane-server, selected through
# the emulator variables, with a real desktop keyring (gnome-keyring in a
# private D-Bus session): a sign-in survives from one process to the next.
# Usage: cli-keyring-session.sh INKVANE_CLI INKVANE_SERVER
set -euo pipefail
cli="$1"
server="$2"
if ! command -v dbus-run-session >/dev/null || ! command -v gnome-keyring-daemon >/dev/null; then
    echo "dbus-run-session or gnome-keyring-daemon missing; skipped"
    exit 77
fi
if [[ "${3:-}" != --inside-session ]]; then
    exec dbus-run-session -- bash "$0" "$cli" "$server" --inside-session 2> >(grep -v 'fd limit' >&2)
fi

work="$(mktemp -d)"
cleanup() {
    stop_server
    rm -rf "$work"
}
trap cleanup EXIT
source "$(dirname "$0")/../../scripts/lib/private-desktop.sh"

start_server "$server" "$work/server" "$work/server.log"
enter_private_home "$work/home"
printf 'secret-1\n' >"$work/password"
"$cli" signup --email keyring@example.com --password-file "$work/password"
"$cli" whoami | grep -q '^keyring@example.com '
"$cli" new >"$work/new.json"
"$cli" push "$work/new.json" | grep -q '^Stored '
"$cli" pull "$work/pulled"
test "$(ls "$work/pulled" | wc -l)" -eq 1
"$cli" logout
if "$cli" whoami 2>/dev/null; then echo "still signed in after logout"; exit 1; fi
printf 'secret-1\n' | "$cli" login --email keyring@example.com --password-file -
"$cli" whoami | grep -q '^keyring@example.com '
test ! -e "$XDG_CONFIG_HOME/Inkvane/cli-session.json" || { echo "the sign-in was written to a file beside the keyring"; exit 1; }

# A deleted account is signed out with it: no later process names it.
"$cli" account delete --yes | grep -q '^Deleted the user record and the account keyring@example.com '
if "$cli" whoami 2>/dev/null; then echo "whoami still names the deleted account"; exit 1; fi
