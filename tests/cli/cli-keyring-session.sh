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

work="$(mktemp -d)"
server_pid=""
cleanup() {
    if [[ -n "$server_pid" ]]; then kill "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT

"$server" --data "$work/server" --port 0 >"$work/server.log" 2>&1 &
server_pid=$!
for _ in $(seq 100); do
    port="$(grep -o -m1 'listening on http://127.0.0.1:[0-9]*' "$work/server.log" | head -n1 | grep -o '[0-9]*$' || true)"
    [[ -n "$port" ]] && break
    sleep 0.1
done
[[ -n "$port" ]] || { echo "inkvane-server did not start"; cat "$work/server.log"; exit 1; }

cat >"$work/session.sh" <<SESSION
set -euo pipefail
export HOME="$work/home" XDG_DATA_HOME="$work/home/data" XDG_CONFIG_HOME="$work/home/config"
export XDG_RUNTIME_DIR="$work/home/run"
mkdir -p "\$XDG_RUNTIME_DIR" && chmod 700 "\$XDG_RUNTIME_DIR"
export FIREBASE_AUTH_EMULATOR_HOST=127.0.0.1:$port FIRESTORE_EMULATOR_HOST=127.0.0.1:$port
export FIREBASE_STORAGE_EMULATOR_HOST=127.0.0.1:$port
eval "\$(printf 'keyring' | gnome-keyring-daemon --unlock --components=secrets)"
printf 'secret-1\n' >"$work/password"
"$cli" signup --email keyring@example.com --password-file "$work/password"
"$cli" whoami | grep -q '^keyring@example.com '
"$cli" new >"$work/new.json"
"$cli" push "$work/new.json" | grep -q '^Stored '
"$cli" pull "$work/pulled"
test "\$(ls "$work/pulled" | wc -l)" -eq 1
"$cli" logout
if "$cli" whoami 2>/dev/null; then echo "still signed in after logout"; exit 1; fi
printf 'secret-1\n' | "$cli" login --email keyring@example.com --password-file -
"$cli" whoami | grep -q '^keyring@example.com '
SESSION
dbus-run-session -- bash "$work/session.sh" 2> >(grep -v 'fd limit' >&2)
