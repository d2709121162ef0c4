#!/usr/bin/env bash
# What a recipient of Thunderbird mail receives: a signature installed with
# inkvane-cli whose images travel in it (data: URLs, as installations embed
# images only this computer can load) goes into a message composed and sent
# by the real Thunderbird under Xvfb to an SMTP sink on a loopback port. The
# images must arrive as inline parts of a multipart/related message,
# referenced by cid:, and no data: URL may be left in the HTML.
# Usage: thunderbird-send.sh INKVANE_CLI SOURCE_DIR   (exit 77: no Thunderbird)
set -euo pipefail
cli="$1"
source_dir="$2"
command -v thunderbird >/dev/null && command -v xvfb-run >/dev/null && command -v xdotool >/dev/null || exit 77

work="$(mktemp -d)"
sink_pid=""
cleanup() {
    [ -n "$sink_pid" ] && kill "$sink_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# The sink: one message, written as received.
cat >"$work/sink.py" <<'PY'
import asyncore, smtpd, sys
class Sink(smtpd.SMTPServer):
    def process_message(self, peer, mailfrom, rcpttos, data, **kw):
        open(sys.argv[1] + ".part", "wb").write(data)
        __import__("os").rename(sys.argv[1] + ".part", sys.argv[1])
sink = Sink(("127.0.0.1", 0), None, decode_data=False)
open(sys.argv[2], "w").write(str(sink.socket.getsockname()[1]))
asyncore.loop()
PY
python3 -W ignore "$work/sink.py" "$work/message.eml" "$work/port" &
sink_pid=$!
for _ in $(seq 50); do [ -s "$work/port" ] && break; sleep 0.1; done
port="$(cat "$work/port")"

export HOME="$work/home"
profile="$HOME/.thunderbird/send.default"
mkdir -p "$profile"
printf '[General]\nStartWithLastProfile=1\nVersion=2\n\n[Profile0]\nName=default\nIsRelative=1\nPath=send.default\nDefault=1\n' \
    >"$HOME/.thunderbird/profiles.ini"
cat >"$profile/prefs.js" <<PREFS
user_pref("mail.account.account1.identities", "id1");
user_pref("mail.account.account1.server", "server1");
user_pref("mail.accountmanager.accounts", "account1");
user_pref("mail.accountmanager.defaultaccount", "account1");
user_pref("mail.identity.id1.fullName", "Ada Lovelace");
user_pref("mail.identity.id1.useremail", "ada@example.com");
user_pref("mail.identity.id1.smtpServer", "smtp1");
user_pref("mail.identity.id1.compose_html", true);
user_pref("mail.server.server1.hostname", "Local Folders");
user_pref("mail.server.server1.type", "none");
user_pref("mail.server.server1.userName", "nobody");
user_pref("mail.smtpservers", "smtp1");
user_pref("mail.smtp.defaultserver", "smtp1");
user_pref("mail.smtpserver.smtp1.hostname", "127.0.0.1");
user_pref("mail.smtpserver.smtp1.port", $port);
user_pref("mail.smtpserver.smtp1.authMethod", 1);
user_pref("mail.smtpserver.smtp1.try_ssl", 0);
user_pref("mail.warn_on_send_accel_key", false);
user_pref("mail.default_html_action", 3);
user_pref("mail.shell.checkDefaultClient", false);
user_pref("mailnews.start_page.enabled", false);
user_pref("mail.provider.enabled", false);
user_pref("app.update.enabled", false);
user_pref("datareporting.policy.dataSubmissionEnabled", false);
PREFS

png="data:image/png;base64,$(base64 -w0 "$source_dir/resources/icons/phone-dark.png")"
python3 -c '
import json, sys
signature = json.load(open(sys.argv[3]))
signature["logoUrl"] = sys.argv[1]
signature["entries"][0]["iconUrl"] = sys.argv[1]
signature["entries"][0]["detailText"] = "Ada Lovelace"
json.dump(signature, open(sys.argv[2], "w"))
' "$png" "$work/signature.json" "$source_dir/examples/hello.json"
"$cli" install thunderbird "$work/signature.json" --profile "$profile" --identity ada@example.com >/dev/null

# Compose (New Message in the main window), address, subject, send
# (Ctrl+Return). Xvfb has no window manager, so the buttons are clicked.
cat >"$work/send.sh" <<'DRIVE'
#!/usr/bin/env bash
profile="$1"; message="$2"
MOZ_CRASHREPORTER_DISABLE=1 thunderbird --no-remote --profile "$profile" >/dev/null 2>&1 &
thunderbird_pid=$!
trap 'kill $thunderbird_pid 2>/dev/null; wait $thunderbird_pid 2>/dev/null' EXIT
wait_for() { for _ in $(seq 60); do window="$(xdotool search --name "$1" 2>/dev/null | head -1)"; [ -n "$window" ] && return 0; sleep 1; done; return 1; }
wait_for "Local Folders" || { echo "Thunderbird did not open its window"; exit 1; }
sleep 5
xdotool mousemove --window "$window" 165 70 click 1  # New Message
wait_for "^Write" || { echo "no compose window"; exit 1; }
compose="$window"
sleep 4
xdotool type --delay 30 "bob@example.com"
xdotool key Return
sleep 1
xdotool mousemove --window "$compose" 495 159 click 1
sleep 1
xdotool type --delay 30 "Hello from Ada"
sleep 1
xdotool key ctrl+Return
for _ in $(seq 30); do [ -s "$message" ] && exit 0; sleep 1; done
echo "nothing reached the SMTP sink"; exit 1
DRIVE
chmod +x "$work/send.sh"
xvfb-run -a -s "-screen 0 1280x800x24" "$work/send.sh" "$profile" "$work/message.eml"

python3 - "$work/message.eml" <<'PY'
import email, email.policy, re, sys
message = email.message_from_binary_file(open(sys.argv[1], "rb"), policy=email.policy.default)
related = [part for part in message.walk() if part.get_content_type() == "multipart/related"]
assert related, "no multipart/related part: " + message.get_content_type()
html = next(part for part in related[0].iter_parts() if part.get_content_type() == "text/html").get_content()
assert "data:" not in html, "a data: URL was sent as it is"
# The logo and the icon are one picture here: Thunderbird sends it once.
references = re.findall(r'<img[^>]*src="cid:([^"]+)"', html)
images = {part["Content-Id"].strip("<>") for part in related[0].iter_parts() if part.get_content_maintype() == "image"}
assert len(references) == 2, "the logo and the icon are not both referenced by cid: " + html
assert set(references) <= images, "cid: references without their parts: %s vs %s" % (references, images)
text = " ".join(html.split())  # Thunderbird wraps the lines of what it sends
assert "Ada Lovelace</span>" in text, "the signature's text is missing: " + html
assert "margin: 0; padding: 0; border-spacing: 0;" in text, "the installed signature is not the email-safe form"
print("%d images arrive as %d inline parts of multipart/related" % (len(references), len(images)))
PY
