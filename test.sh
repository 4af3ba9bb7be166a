#!/usr/bin/env bash
# Builds Veln with warnings as errors and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/packages.sh
scripts/install-packages.sh "${TEST_PACKAGES[@]}"
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELN_WERROR=ON >/dev/null
cmake --build build/test
ctest --test-dir build/test --output-on-failure --timeout 300 -j "$(nproc)"
