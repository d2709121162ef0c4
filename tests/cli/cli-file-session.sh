#!/usr/bin/env bash
# inkvane-cli where no keyring answers (no D-Bus session, as on a server, in
# a container or on CI), against a separately started inkvane-server selected
# through the emulator variables: a sign-in survives from one process to the
# next in a file only its owner can read, and logout removes it.
# Usage: cli-file-session.sh INKVANE_CLI INKVANE_SERVER
set -euo pipefail
cli="$1"
server="$2"

work="$(mktemp -d)"
cleanup() {
    stop_server
    rm -rf "$work"
}
trap cleanup EXIT
source "$(dirname "$0")/../../scripts/lib/private-desktop.sh"

start_server "$server" "$work/server" "$work/server.log"
unset DBUS_SESSION_BUS_ADDRESS DISPLAY WAYLAND_DISPLAY
enter_private_home_without_keyring "$work/home"
session_file="$XDG_CONFIG_HOME/Inkvane/cli-session.json"
printf 'secret-1\n' >"$work/password"

"$cli" signup --email file@example.com --password-file "$work/password" 2>"$work/signup.err"
grep -q "no keyring answered; the sign-in is kept in $session_file" "$work/signup.err" \
    || { echo "signup did not say where the sign-in is kept:"; cat "$work/signup.err"; exit 1; }
test "$(stat -c %a "$session_file")" = 600 || { echo "others can read the session file"; exit 1; }
"$cli" whoami | grep -q '^file@example.com '
"$cli" new >"$work/new.json"
"$cli" push "$work/new.json" | grep -q '^Stored '
"$cli" logout
test ! -e "$session_file" || { echo "logout left the session file behind"; exit 1; }
if "$cli" whoami 2>/dev/null; then echo "still signed in after logout"; exit 1; fi
printf 'secret-1\n' | "$cli" login --email file@example.com --password-file - 2>/dev/null
"$cli" whoami | grep -q '^file@example.com '
"$cli" account delete --yes | grep -q '^Deleted the user record and the account file@example.com '
test ! -e "$session_file" || { echo "the deleted account's session file was left behind"; exit 1; }
if "$cli" whoami 2>/dev/null; then echo "whoami still names the deleted account"; exit 1; fi
printf 'secret-1\n' | "$cli" signup --email file@example.com --password-file - 2>/dev/null

# A session file others can read or change is not trusted: it is ignored, and said so.
chmod 644 "$session_file"
if "$cli" whoami 2>"$work/whoami.err"; then echo "a session file others can read was used"; exit 1; fi
grep -q "the saved sign-in in $session_file was ignored, as other users can read or change it" "$work/whoami.err" \
    || { echo "whoami did not say why the session file was ignored:"; cat "$work/whoami.err"; exit 1; }

# Without HOME and XDG_CONFIG_HOME, a session is neither read from nor written to the current folder.
mkdir "$work/current"
install -m 600 "$session_file" "$work/current/cli-session.json"
if (cd "$work/current" && env -u HOME -u XDG_CONFIG_HOME "$cli" whoami 2>/dev/null); then
    echo "a session file in the current folder was used"; exit 1
fi
rm "$work/current/cli-session.json"
(cd "$work/current" && printf 'secret-1\n' | env -u HOME -u XDG_CONFIG_HOME "$cli" login --email file@example.com --password-file - 2>"$work/login.err")
grep -q "no sign-in is kept beyond this run" "$work/login.err" \
    || { echo "login did not say the sign-in is not kept:"; cat "$work/login.err"; exit 1; }
test -z "$(ls -A "$work/current")" || { echo "the sign-in was written to the current folder"; exit 1; }
