#!/usr/bin/env bash
# Builds Veln and starts it in this terminal.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/packages.sh
scripts/install-packages.sh "${BUILD_PACKAGES[@]}"
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELN_TESTS=OFF >/dev/null
cmake --build build/release --target veln
exec build/release/veln
