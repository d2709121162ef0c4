#!/usr/bin/env bash
# inkvane-cli with no server configured, as a newcomer runs it: the account
# commands work at once as this computer's local profile (no login), each
# process starting the user's backend for itself; login and logout say that
# they are for server mode; deleting the account leaves a fresh, empty
# profile; and a port held by another program is refused with advice.
# Usage: cli-local-mode.sh INKVANE_CLI INKVANE_SERVER
set -euo pipefail
cli="$1"
server="$2"
source_dir="$(cd "$(dirname "$0")/../.." && pwd)"

work="$(mktemp -d)"
cleanup() {
    stop_server
    rm -rf "$work"
}
trap cleanup EXIT
source "$source_dir/scripts/lib/private-desktop.sh"
fail() { echo "$1"; shift; cat "$@" 2>/dev/null; exit 1; }

# A free port for the user's backend: one the server picked, then let go.
start_server "$server" "$work/probe" "$work/probe.log"
port="$server_port"
stop_server

export HOME="$work/home" XDG_CONFIG_HOME="$work/home/config" XDG_DATA_HOME="$work/home/data"
export XDG_CACHE_HOME="$work/home/cache" INKVANE_DATA_DIR="$source_dir"
unset FIREBASE_AUTH_EMULATOR_HOST FIRESTORE_EMULATOR_HOST FIREBASE_STORAGE_EMULATOR_HOST DBUS_SESSION_BUS_ADDRESS
mkdir -p "$XDG_CONFIG_HOME/Inkvane"
printf '{"embeddedBackendPort": %s}\n' "$port" >"$XDG_CONFIG_HOME/Inkvane/services.json"

"$cli" whoami >"$work/whoami" 2>"$work/whoami.err" || fail "whoami failed without a login:" "$work/whoami.err"
grep -q '^local profile [0-9a-f]*$' "$work/whoami" || fail "whoami did not name the local profile:" "$work/whoami"
profile="$(cut -d' ' -f3 "$work/whoami")"

"$cli" new >"$work/new.json"
"$cli" push "$work/new.json" | grep -q '^Stored ' || fail "push did not store the signature"
"$cli" pull "$work/pulled" >/dev/null
test "$(ls "$work/pulled" | wc -l)" = 1 || fail "pull did not bring the pushed signature back:" "$work/pulled"
"$cli" templates pull "$work/templates" >/dev/null
test "$(ls "$work/templates" | wc -l)" -ge 12 || fail "the starter templates are missing"
"$cli" whoami | grep -qx "local profile $profile" || fail "a later process is another profile"

for command in "login --email someone@example.com --password-file $work/new.json" logout \
    "signup --email someone@example.com --password-file $work/new.json"; do
    if "$cli" $command 2>"$work/refused.err"; then fail "$command succeeded in local mode"; fi
    grep -q 'applies to server mode' "$work/refused.err" || fail "$command did not say why:" "$work/refused.err"
done

"$cli" account delete --yes >"$work/deleted" || fail "account delete failed"
grep -q "local profile $profile; a new, empty profile" "$work/deleted" || fail "the deletion report:" "$work/deleted"
"$cli" whoami | grep -q "^local profile " || fail "no profile after the deletion"
"$cli" whoami | grep -qv "$profile" || fail "the erased profile is still signed in"
"$cli" pull "$work/after" >/dev/null
test -z "$(ls -A "$work/after")" || fail "the new profile has signatures:" "$work/after"

# Another program on the port: the CLI says so and how to choose another.
"$server" serve --data "$work/someone-else" --port "$port" >"$work/stranger.log" 2>&1 &
server_pid=$!
for _ in $(seq 100); do grep -q 'listening on' "$work/stranger.log" && break; sleep 0.1; done
if "$cli" whoami 2>"$work/taken.err"; then fail "the CLI used another program's backend"; fi
grep -q "Port $port is taken by another program" "$work/taken.err" || fail "no word of the port:" "$work/taken.err"
grep -q '"embeddedBackendPort"' "$work/taken.err" || fail "no advice on the port:" "$work/taken.err"
echo "local mode of inkvane-cli: ok"
