#!/usr/bin/env bash
# Takes the screenshots that the AppStream metadata shows (dist/screenshots)
# from the built application on a display of its own: a fresh local profile
# holding three example signatures and the starter templates, the signature
# list, then the editor on the first signature.
# Usage: scripts/take-screenshots.sh   (after scripts/build.sh)
# With INKVANE_SCREEN=WIDTHxHEIGHT the display has that size and the window
# fills it; with INKVANE_SHOTS=DIR the pictures go there, and the account
# sheet too (scripts/take-layout-screenshots.sh).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bin="${INKVANE_BUILD_DIR:-$root/build}/bin"
shots="${INKVANE_SHOTS:-$root/dist/screenshots}"
screen="${INKVANE_SCREEN:-1400x900}"

if [[ "${1:-}" != --inside-session ]]; then
    exec xvfb-run -a -s "-screen 0 ${screen}x24" dbus-run-session -- bash "$0" --inside-session
fi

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
source "$root/scripts/lib/private-desktop.sh"

# No server: the local profile, which inkvane-cli and the application share
# (the application never takes inkvane-cli's sign-in to a server).
enter_private_home "$work/home"

# Logos are uploaded as JPEG, so they are drawn on white.
# monogram_logo INITIALS COLOUR FILE: a round logo with white initials.
monogram_logo() {
    convert -size 300x300 xc:white -fill "$2" -draw "circle 150,150 150,4" -fill white \
        -font DejaVu-Sans-Bold -pointsize 118 -gravity center -annotate +0+4 "$1" "$3"
}
convert "$root/dist/icons/hicolor/256x256/apps/app.inkvane.Inkvane.png" -background white -flatten "$work/inkvane.png"
upload() { "$bin/inkvane-cli" upload "$1" | tail -n1; }

# example_signature ID NAME TITLE EMAIL SITE PHONE COLOUR LOGO_URL: a variant of examples/hello.json.
example_signature() {
    sed -e "s/3F2A8E62-5C1B-4B7A-9E0D-1A2B3C4D5E6F/$1/" -e "s/Ada Lovelace/$2/" -e "s/Analyst, Engines Ltd\./$3/" \
        -e "s/ada@engines\.example/$4/g" -e "s/engines\.example/$5/g" -e "s/+44 20 7946 0958/$6/g" \
        -e "s/#0e326a/$7/g" -e "s|https://placehold.co/150x150/png|${8//&/\\&}|" "$root/examples/hello.json" >"$work/$1.json"
}
monogram_logo GH '#7a1f3d' "$work/gh.png"
monogram_logo KJ '#1f6f5c' "$work/kj.png"
example_signature 5A0C1E0B-0000-4000-8000-000000000001 "Ada Lovelace" "Analyst, Engines Ltd." ada@engines.example \
    engines.example "+44 20 7946 0958" "#0e326a" "$(upload "$work/inkvane.png")"
example_signature 5A0C1E0B-0000-4000-8000-000000000002 "Grace Hopper" "Rear Admiral, Compilers Division" \
    grace@compilers.example compilers.example "+1 202 555 0143" "#7a1f3d" "$(upload "$work/gh.png")"
example_signature 5A0C1E0B-0000-4000-8000-000000000003 "Katherine Johnson" "Research Mathematician, Flight Research" \
    katherine@orbits.example orbits.example "+1 757 555 0199" "#1f6f5c" "$(upload "$work/kj.png")"
"$bin/inkvane-cli" push "$work"/5A0C1E0B-*.json >/dev/null

cd "$work"
"$bin/inkvane" 2>"$work/app.log" &
app_pid=$!
window="$(wait_for_window "$app_pid")"
[[ -n "$window" ]] || { cat "$work/app.log"; exit 1; }
if [[ -n "${INKVANE_SCREEN:-}" ]]; then
    xdotool windowmove "$window" 0 0 windowsize "$window" "${screen%x*}" "${screen#*x}"
fi
sleep 6  # the previews render
mkdir -p "$shots"
import -window "$window" "$shots/signature-list.png"

# Double-click the first signature's row to open it in the editor.
xdotool mousemove --window "$window" 400 140 click --repeat 2 --delay 80 1
sleep 6
import -window "$window" "$shots/signature-editor.png"
echo "Wrote $shots/signature-list.png and $shots/signature-editor.png"
[[ -n "${INKVANE_SHOTS:-}" ]] || exit 0

# Back to the list with the keyboard, and the account sheet over it.
xdotool windowfocus --sync "$window"
xdotool key --delay 400 alt+Left ctrl+i
sleep 3
import -window root "$shots/account.png"
echo "Wrote $shots/account.png"
