# Shell functions for running Inkvane's programs as a user would, in a home
# of their own: sourced by scripts/take-screenshots.sh and by the tests of the
# packages, never run by itself.

# start_server INKVANE_SERVER DATA_DIR LOG: inkvane-server on a free loopback
# port; sets server_pid and server_port.
start_server() {
    "$1" serve --data "$2" --port 0 >"$3" 2>&1 &
    server_pid=$!
    server_port=""
    for _ in $(seq 100); do
        server_port="$(grep -o -m1 'listening on http://127.0.0.1:[0-9]*' "$3" | grep -o '[0-9]*$' || true)"
        [[ -n "$server_port" ]] && return 0
        sleep 0.1
    done
    echo "inkvane-server did not start:" >&2
    cat "$3" >&2
    return 1
}

stop_server() {
    if [[ -n "${server_pid:-}" ]]; then
        kill "$server_pid" 2>/dev/null || true
        wait "$server_pid" 2>/dev/null || true
        server_pid=""
    fi
}

# enter_private_home DIR: HOME and the XDG folders under DIR, the server of
# start_server as the backend (without one, the local profile), and an
# unlocked desktop keyring in the D-Bus session this runs in
# (dbus-run-session), where sign-ins are kept.
enter_private_home() {
    enter_private_home_without_keyring "$1"
    eval "$(printf 'keyring' | gnome-keyring-daemon --unlock --components=secrets)"
}

# enter_private_home_without_keyring DIR: the same with no keyring to keep
# sign-ins in, as on a server or in a container.
enter_private_home_without_keyring() {
    export HOME="$1" XDG_CONFIG_HOME="$1/config" XDG_DATA_HOME="$1/data" XDG_CACHE_HOME="$1/cache"
    export XDG_STATE_HOME="$1/state" XDG_RUNTIME_DIR="$1/run"
    mkdir -p "$XDG_RUNTIME_DIR"
    chmod 700 "$XDG_RUNTIME_DIR"
    if [[ -n "${server_port:-}" ]]; then
        export FIREBASE_AUTH_EMULATOR_HOST="127.0.0.1:$server_port" FIRESTORE_EMULATOR_HOST="127.0.0.1:$server_port"
        export FIREBASE_STORAGE_EMULATOR_HOST="127.0.0.1:$server_port"
    fi
    export QTWEBENGINE_CHROMIUM_FLAGS="${QTWEBENGINE_CHROMIUM_FLAGS:---disable-gpu}"
    if [[ $(id -u) -eq 0 ]]; then
        export QTWEBENGINE_DISABLE_SANDBOX=1
    fi
}

# wait_for_window PID: prints the id of the first visible window of PID,
# waiting up to a minute for it.
wait_for_window() {
    timeout 60 xdotool search --sync --onlyvisible --pid "$1" --name 'Inkvane' | head -n1
}
