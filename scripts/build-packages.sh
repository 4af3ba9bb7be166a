#!/usr/bin/env bash
# Builds Veln's Debian packages with CPack, with Debian's compiler and linker
# flags (dpkg-buildflags), into BUILD_DIR/packages/*.deb.
# Usage: scripts/build-packages.sh [BUILD_DIR]   (default build/packages)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/packages}
source scripts/packages.sh
scripts/install-packages.sh "${PACKAGING_PACKAGES[@]}"

export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=None -DVELN_TESTS=OFF -DVELN_WERROR=ON \
  -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_BINDIR=games \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
cmake --build "$build"
rm -rf "$build/packages"
(cd "$build" && cpack -G DEB >/dev/null)
ls "$build"/packages/*.deb
