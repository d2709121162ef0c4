#!/usr/bin/env bash
# Load benchmark of inkvane-server on loopback with wrk: an authenticated
# document get, a document write and accounts:lookup at 32 connections, and
# accounts:lookup against the official auth emulator for comparison.
#
# Usage: bench/server/run.sh [BUILD_DIR] [SECONDS]
# The emulator runs when FIREBASE (the firebase-tools command, e.g. from
# `npm install firebase-tools` in a scratch folder) is set.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build_dir="${1:-$here/../../build}"
seconds="${2:-10}"
connections=32
server="$build_dir/bin/inkvane-server"
work="$(mktemp -d)"
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

json_field() { python3 -c "import json,sys; print(json.load(sys.stdin)['$1'])"; }

# Runs wrk and prints "requests/s p99" from its summary.
load() {
    local script="$1" url="$2"
    wrk -t2 -c"$connections" -d"${seconds}s" --latency -s "$here/$script" "$url" > "$work/wrk.out"
    local rate p99
    rate="$(awk '/Requests\/sec/ {print $2}' "$work/wrk.out")"
    p99="$(awk '$1 == "99%" {print $2}' "$work/wrk.out")"
    local errors
    errors="$(awk '/Non-2xx/ {print $4}' "$work/wrk.out")"
    printf '%-28s %10s req/s   p99 %8s   non-2xx %s\n' "$3" "$rate" "$p99" "${errors:-0}"
    echo "$rate" > "$work/last-rate"
}

"$server" serve --quiet --port 0 --data "$work/data" --project bench > "$work/server.out" &
pids+=($!)
for _ in $(seq 100); do grep -q "listening on" "$work/server.out" 2>/dev/null && break; sleep 0.05; done
base="$(sed -n 's/.*listening on //p' "$work/server.out")"

signup="$(curl -sf -X POST "$base/identitytoolkit.googleapis.com/v1/accounts:signUp?key=bench" \
    -H 'Content-Type: application/json' -d '{"email":"load@example.com","password":"load-password"}')"
export ID_TOKEN="$(echo "$signup" | json_field idToken)"
uid="$(echo "$signup" | json_field localId)"
documents="/v1/projects/bench/databases/(default)/documents"
export COLLECTION_PATH="$documents/users/$uid/signatures"
curl -sf -X PATCH "$base$COLLECTION_PATH/read-me" -H "Authorization: Bearer $ID_TOKEN" \
    -d '{"fields":{"id":{"stringValue":"read-me"},"name":{"stringValue":"A signature to read"}}}' > /dev/null

echo "inkvane-server at $base, $connections connections, ${seconds}s each"
load get.lua "$base$COLLECTION_PATH/read-me" "document get (authenticated)"
load write.lua "$base" "document write (PATCH)"
load lookup.lua "$base/identitytoolkit.googleapis.com/v1/accounts:lookup?key=bench" "accounts:lookup"
ours="$(cat "$work/last-rate")"

if [[ -z "${FIREBASE:-}" ]]; then
    echo "auth emulator: skipped (set FIREBASE to the firebase-tools command)"
    exit 0
fi
mkdir -p "$work/emulator"
echo '{"emulators":{"auth":{"host":"127.0.0.1","port":9199},"ui":{"enabled":false}}}' > "$work/emulator/firebase.json"
(cd "$work/emulator" && exec "$FIREBASE" emulators:start --only auth --project demo-x > "$work/emulator.out" 2>&1) &
pids+=($!)
emulator="http://127.0.0.1:9199"
for _ in $(seq 600); do curl -sf "$emulator/" > /dev/null 2>&1 && break; sleep 0.1; done
signup="$(curl -sf -X POST "$emulator/identitytoolkit.googleapis.com/v1/accounts:signUp?key=bench" \
    -H 'Content-Type: application/json' -d '{"email":"load@example.com","password":"load-password"}')"
export ID_TOKEN="$(echo "$signup" | json_field idToken)"
load lookup.lua "$emulator/identitytoolkit.googleapis.com/v1/accounts:lookup?key=bench" "emulator accounts:lookup"
theirs="$(cat "$work/last-rate")"
python3 -c "print(f'accounts:lookup ratio inkvane-server / emulator: {float($ours) / float($theirs):.1f}x')"
