#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 the Veln developers
#
# SPDX-License-Identifier: MIT

# Builds the web page with Emscripten (the web preset) into build/web/page
# (index.html, veln.js, veln.wasm, favicon.png): the folder to copy to a
# static web host. The test builds' web tests use this page too.
# Usage: scripts/build-web.sh
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset web >/dev/null
cmake --build --preset web -j 6
