#!/usr/bin/env bash
# Fails when a folder of src/ includes a header of a folder above it, or when
# a Qt-free library includes Qt. Each line below names a folder and the
# folders its files may include.
set -euo pipefail
src="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../src" && pwd)"

declare -A allowed=(
    [core]="core"
    [model]="core model"
    [render]="core model render"
    [server]="core model server"
    [cloud]="core model render server cloud"
    [mailclients]="core model render cloud mailclients"
    [platform]="core platform"
    [cli]="core model render cloud mailclients cli"
    [app/kit]="core model render cloud platform app/kit"
    [app/pickers]="core model render cloud platform app/kit app/pickers"
    [app/auth]="core model render cloud platform app/kit app/auth"
    [app/account]="core model render cloud mailclients platform app/kit app/pickers app/auth app/shell app/account"
    [app/list]="core model render cloud mailclients platform app/kit app/pickers app/auth app/account app/list"
    [app/shell]="core model render cloud platform app/kit app/shell"
    [app/editor]="core model render cloud mailclients platform app/kit app/pickers app/shell app/list app/editor"
    [app/root]="*"
    [app]="*"
)

failures=0
fail() { echo "$1"; failures=1; }

# One pass over every include of src/, as "file:included".
while IFS= read -r line; do
    rel="${line%%:*}"
    included="${line#*:}"
    folder="${rel%/*}"
    [[ "$folder" == platform/testing ]] && folder=platform
    may="${allowed[$folder]:-}"
    if [[ -z "$may" ]]; then
        fail "$rel: its folder has no place in the layers of check-layers.sh"
        continue
    fi
    [[ "$may" == "*" ]] && continue
    if [[ "$included" == \<Q* ]]; then
        case "$folder" in
            model|render|server) fail "$rel includes Qt, which its layer is built without" ;;
        esac
        continue
    fi
    layer="${included%/*}"
    [[ "$layer" == platform/testing ]] && layer=platform
    [[ " $may " == *" $layer "* ]] || fail "$rel includes $included, above its layer"
done < <(cd "$src" && grep -rEo '^#include ("[^"]+"|<Q[^>]*>)' --include='*.h' --include='*.cpp' . \
             | sed -E 's|^\./||; s|:#include "?([^"]+)"?$|:\1|')
exit "$failures"
