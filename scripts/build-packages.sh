#!/usr/bin/env bash
# Builds Veln's Debian packages with CPack (the packages preset), with
# Debian's compiler and linker flags from dpkg-buildflags, into
# build/packages/packages/*.deb.
# Usage: scripts/build-packages.sh
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
scripts/install-packages.sh "${PACKAGING_PACKAGES[@]}"

export DEB_BUILD_MAINT_OPTIONS=hardening=+all
eval "$(dpkg-buildflags --export=sh)"
cmake --preset packages >/dev/null
cmake --build --preset packages
rm -rf build/packages/packages
(cd build/packages && cpack -G DEB >/dev/null)
ls build/packages/packages/*.deb
