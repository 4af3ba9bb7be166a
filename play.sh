#!/usr/bin/env bash
# Builds Veln and starts it in this terminal; with --window, in a window of
# its own (further arguments go to veln-window, e.g. --square-pixels); with
# --web [PORT], builds the web page and serves it on localhost (port 8080
# unless given).
set -euo pipefail
cd "$(dirname "$0")"
source scripts/packages.sh
if [ "${1:-}" = --window ]; then
  shift
  scripts/install-packages.sh "${BUILD_PACKAGES[@]}" "${WINDOW_PACKAGES[@]}"
  cmake --preset release >/dev/null
  cmake --build --preset window
  exec build/release/veln-window "$@"
fi
if [ "${1:-}" = --web ]; then
  port=${2:-8080}
  scripts/install-packages.sh "${WEB_PACKAGES[@]}"
  scripts/build-web.sh
  echo "Veln in the browser: open http://localhost:$port/ (Ctrl-C here stops the server)"
  exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build/web/page
fi
scripts/install-packages.sh "${BUILD_PACKAGES[@]}"
cmake --preset release >/dev/null
cmake --build --preset release
exec build/release/veln
