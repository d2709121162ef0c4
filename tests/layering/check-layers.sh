#!/usr/bin/env bash
# Fails when a folder of src/ includes a header of a folder above it, or when
# a Qt-free library includes Qt. Each line below names a folder and the
# folders its files may include.
set -euo pipefail
src="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../src" && pwd)"

allowed() {
    case "$1" in
        core)        echo "core" ;;
        model)       echo "core model" ;;
        render)      echo "core model render" ;;
        server)      echo "core model server" ;;
        cloud)       echo "core model render server cloud" ;;
        platform)    echo "core platform" ;;
        cli)         echo "core model render cloud cli" ;;
        app/kit)     echo "core model render cloud platform app/kit" ;;
        app/pickers) echo "core model render cloud platform app/kit app/pickers" ;;
        app/auth)    echo "core model render cloud platform app/kit app/auth" ;;
        app/account) echo "core model render cloud platform app/kit app/pickers app/auth app/account" ;;
        app/list)    echo "core model render cloud platform app/kit app/pickers app/auth app/account app/list" ;;
        app/editor)  echo "core model render cloud platform app/kit app/pickers app/list app/editor" ;;
        app/shell)   echo "core model render cloud platform app/kit app/shell" ;;
        app/root|app) echo "*" ;;
        *)           echo "" ;;
    esac
}

failures=0
while IFS= read -r file; do
    rel="${file#"$src"/}"
    folder="$(dirname "$rel")"
    [[ "$folder" == platform/testing ]] && folder=platform
    may="$(allowed "$folder")"
    if [[ -z "$may" ]]; then
        echo "$rel: its folder has no place in the layers of check-layers.sh"
        failures=1
        continue
    fi
    [[ "$may" == "*" ]] && continue
    while IFS= read -r included; do
        layer="${included%/*}"
        [[ "$layer" == platform/testing ]] && layer=platform
        if [[ " $may " != *" $layer "* ]]; then
            echo "$rel includes $included, above its layer"
            failures=1
        fi
    done < <(sed -nE 's/^#include "([^"]+)".*/\1/p' "$file")
    case "$folder" in
        model|render|server)
            if grep -qE '^#include <Q' "$file"; then
                echo "$rel includes Qt, which its layer is built without"
                failures=1
            fi ;;
    esac
done < <(find "$src" -name '*.h' -o -name '*.cpp')
exit "$failures"
