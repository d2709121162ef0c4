#!/usr/bin/env bash
# --version and --help of the three programs (without a display), and the
# shell completions of inkvane-cli and inkvane-server: they offer every
# command and option the program's help lists, and complete as expected.
# Usage: check-command-lines.sh SOURCE_DIR PROJECT_VERSION INKVANE INKVANE_CLI INKVANE_SERVER
set -euo pipefail
completions="$1/dist/completions"
version="$2"
shift 2

failures=0
fail() {
    echo "FAIL: $*"
    failures=1
}

without_display() { env -u DISPLAY -u WAYLAND_DISPLAY "$@"; }

for program in "$@"; do
    name="$(basename "$program")"
    [[ "$(without_display "$program" --version)" == "$name $version" ]] || fail "$name --version"
    [[ "$(without_display "$program" --help)" == "Usage: $name "* ]] || fail "$name --help"
done

# Commands are the first word of a help line indented by two blanks, their
# sub-commands the lower-case second word; options are every --word.
help_words() {
    "$1" --help | sed -nE 's/^  ([a-z]+)( ([a-z]+))?( .*)?$/\1 \3/p' | tr ' ' '\n'
    "$1" --help | grep -oE -- '--[a-z][a-z-]+'
}
for program in "${@:2}"; do
    name="$(basename "$program")"
    for word in $(help_words "$program" | sort -u); do
        grep -qw -- "$word" "$completions/bash/$name" || fail "the bash completion of $name lacks $word"
        grep -qw -- "$word" "$completions/zsh/_$name" || fail "the zsh completion of $name lacks $word"
    done
done

# What each shell offers on a typed line, in a folder with a few files.
cases=(
    "inkvane-cli re|render"
    "inkvane-cli --verbose va|validate"
    "inkvane-cli render |a.json b.json out"
    "inkvane-cli render -o |out"
    "inkvane-cli render --|--email-safe --fill"
    "inkvane-cli check a.json --for |formatted html installed mail"
    "inkvane-cli upload |logo.png out"
    "inkvane-cli templates |pull"
    "inkvane-cli company |pull refresh"
    "inkvane-cli install |evolution thunderbird"
    "inkvane-cli install thunderbird |a.json b.json out"
    "inkvane-cli uninstall --|--identity --list --profile"
    "inkvane-cli install --|--fill --identity --list --profile"
    "inkvane-cli account |delete"
    "inkvane-cli account delete |--yes"
    "inkvane-cli login --|--email --password-file"
    "inkvane-server --data out |admin company icons people seed serve"
    "inkvane-server admin |grant"
    "inkvane-server --smtp-security |none starttls tls"
    "inkvane-server --smtp-p|--smtp-password-file --smtp-port"
    "inkvane-server icons import |out"
    "inkvane-server people |export import"
    "inkvane-server company |clear set show"
)
bash_offers() {
    local typed="$1" program words
    program="${typed%% *}"
    read -ra words <<<"$typed"
    [[ "$typed" == *" " ]] && words+=("")
    bash -c 'source "$1"; function="$2"; shift 2
             COMP_WORDS=("$@"); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); COMPREPLY=()
             "$function"; printf "%s\n" "${COMPREPLY[@]}" | sort | xargs' \
        _ "$completions/bash/$program" "_${program//-/_}" "${words[@]}"
}
here="$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")"
cd "$(mktemp -d)"
trap 'rm -rf "$PWD"' EXIT
mkdir out
touch a.json b.json logo.png notes.txt
typed_lines=("${cases[@]%%|*}")
mapfile -t zsh_answers < <(zsh "$here/zsh-offers.zsh" "$completions/zsh" "${typed_lines[@]}")
for i in "${!cases[@]}"; do
    typed="${typed_lines[i]}"
    wanted="${cases[i]#*|}"
    got="$(bash_offers "$typed")"
    [[ "$got" == "$wanted" ]] || fail "bash offers '$got' on '$typed', not '$wanted'"
    [[ "${zsh_answers[i]:-}" == "$wanted" ]] || fail "zsh offers '${zsh_answers[i]:-}' on '$typed', not '$wanted'"
done

exit "$failures"
