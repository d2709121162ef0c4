#!/usr/bin/env bash
# Lintian on the built packages: any error fails; warnings are listed (the
# closing notes give the reason each one is kept).
# Usage: lint-packages.sh PACKAGE_DIR
set -euo pipefail
lintian --fail-on error --display-level ">=warning" --tag-display-limit 0 "$1"/*.deb
