#!/usr/bin/env bash
# Builds the Debian packages into build/packages: inkvane (the application),
# inkvane-cli, inkvane-server (the backend as a system service) and
# inkvane-data (the files all three share). CPack packs the programs of the
# usual build (scripts/build.sh); lintian then checks the packages.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${INKVANE_BUILD_DIR:-$root/build}"
packages="$build_dir/packages"

"$root/scripts/setup.sh"
"$root/scripts/build.sh"
rm -rf "$packages"
(cd "$build_dir" && cpack -G DEB)
lintian --fail-on error --display-level ">=warning" "$packages"/*.deb

echo
echo "Packages in $packages:"
ls -1 "$packages"/*.deb
echo
echo "Install the application with:  sudo apt install $packages/inkvane_*.deb $packages/inkvane-data_*.deb"
echo "everything (application, inkvane-cli, inkvane-server) with:  sudo apt install $packages/*.deb"
