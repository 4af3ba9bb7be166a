#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 the Veln developers
#
# SPDX-License-Identifier: MIT

# Builds Veln's Debian source package and packages as Debian does, with
# dpkg-buildpackage and debhelper (debian/), from a copy of the tree's files
# (those git tracks or would track) in build/packages/veln-VERSION/; the
# source package, the packages, their debug symbols (-dbgsym) and the
# .changes land in build/packages/.
# Warnings are errors here (VELN_WERROR=ON); Debian's own build leaves them
# warnings.
# Usage: scripts/build-packages.sh [OUT_DIR]   (build/packages by default)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
scripts/install-packages.sh "${PACKAGING_PACKAGES[@]}"

out=$(realpath -m "${1:-build/packages}")
version=$(dpkg-parsechangelog -S Version)
tree=$out/veln-$version
rm -rf "$out"
mkdir -p "$tree"
git ls-files -z --cached --others --exclude-standard | while IFS= read -r -d '' file; do
  [ -e "$file" ] && printf '%s\0' "$file"  # a file deleted but not yet committed is left out
done | tar -c --null -T - | tar -x -C "$tree"

# The builds share ccache's cache where it is installed (debhelper gives
# the build a home of its own).
if command -v ccache >/dev/null; then export CCACHE_DIR=${CCACHE_DIR:-$(ccache -k cache_dir)}; fi
export VELN_WERROR=ON
(cd "$tree" && dpkg-buildpackage -us -uc -J"$(nproc)" >"$out/build.log" 2>&1) || {
  tail -n 40 "$out/build.log"
  echo "build-packages: dpkg-buildpackage failed; its whole output is in $out/build.log" >&2
  exit 1
}
ls "$out"/*.deb "$out"/*.changes
