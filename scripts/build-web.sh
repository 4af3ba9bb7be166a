#!/usr/bin/env bash
# Builds the web page with Emscripten into BUILD_DIR/page (index.html,
# veln.js, veln.wasm, favicon.png): the folder to copy to a static web host.
# Usage: scripts/build-web.sh [BUILD_DIR]   (default build/web)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/web}
# emcc's JavaScript tools need the acorn parser from Debian's node folder.
export NODE_PATH=/usr/share/nodejs
if [ ! -f "$build/build.ninja" ]; then
  emcmake cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELN_WERROR="${VELN_WERROR:-OFF}" >/dev/null
fi
cmake --build "$build" --target web_page
