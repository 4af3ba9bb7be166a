#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 the Veln developers
#
# SPDX-License-Identifier: MIT

# Renders the README's pictures and the icon into doc/pictures/ from the
# scripted games of tools/pictures, built in the test build (the pictures
# build preset): the still pictures as PNG, one turn's marking sweep as an
# animated PNG assembled by apngasm.
# Usage: scripts/render-pictures.sh
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
scripts/install-packages.sh "${PICTURE_PACKAGES[@]}"
cmake --preset test >/dev/null
cmake --build --preset pictures
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
build/test/tools/pictures/veln_pictures render "$tmp"
mkdir -p doc/pictures
cp "$tmp"/*.png doc/pictures/
# Each frame's delay comes from its frameNNN.txt; the animation loops.
apngasm doc/pictures/sweep.png "$tmp"/sweep/frame*.png -z2 >/dev/null
ls -l doc/pictures/*.png
