#!/usr/bin/env bash
# Runs a test program with a real desktop keyring: gnome-keyring, unlocked,
# in a private D-Bus session and a home of its own.
# Usage: with-keyring.sh TEST_PROGRAM
set -euo pipefail
if ! command -v dbus-run-session >/dev/null || ! command -v gnome-keyring-daemon >/dev/null; then
    echo "dbus-run-session or gnome-keyring-daemon missing; skipped"
    exit 77
fi
if [[ "${2:-}" != --inside-session ]]; then
    exec dbus-run-session -- bash "$0" "$1" --inside-session 2> >(grep -v 'fd limit' >&2)
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export HOME="$work" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache"
export XDG_RUNTIME_DIR="$work/run"
mkdir -p "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
eval "$(printf 'keyring' | gnome-keyring-daemon --unlock --components=secrets)"
"$1"
