# zsh-offers.zsh FOLDER LINE...: for each typed LINE, prints what zsh's
# completion system offers there (with the completion functions of FOLDER),
# on one line, sorted and separated by blanks.
zmodload zsh/zpty
zpty shell zsh -f -i
zpty -w shell "PROMPT=''; fpath=(${(q)1} \$fpath); autoload -U compinit; compinit -u -D"
# Every match is printed as well as added; after the completion, a marker
# (written so that the echo of this line does not show it).
zpty -w shell 'compadd () { local -a matches; builtin compadd -O matches "$@"; print -l -- "" "MATCH:${^matches[@]}"; builtin compadd "$@" }'
zpty -w shell 'complete-and-mark () { zle complete-word; print -- "\nCOMPLETED-$((6 * 7))" }; zle -N complete-and-mark; bindkey "^I" complete-and-mark'
shift
local typed output line
for typed in "$@"; do
    zpty -w -n shell "$typed"$'\t'
    output=''
    repeat 3000; do
        if zpty -r -t shell line; then
            output+=$line
            [[ $line == *COMPLETED-42* ]] && break
        else
            sleep 0.01
        fi
    done
    print -r -- "$output" | tr -d '\r' | sed -n 's/^MATCH://p' | sort -u | xargs
    zpty -w -n shell $'\C-u'
done
zpty -d shell
