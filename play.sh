#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 the Veln developers
#
# SPDX-License-Identifier: MIT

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
# The page's server (Python's, without a line for each request); a port
# in use is one line that suggests another.
serve=$(cat <<'SERVE'
import errno, functools, http.server, socket, sys

# serve PORT FOLDER, or check PORT: whether the server can listen there.
what, port = sys.argv[1], int(sys.argv[2])


class Quiet(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):  # no line for each file the browser loads
        pass


def free(candidate):
    with socket.socket() as probe:
        try:
            probe.bind(("127.0.0.1", candidate))
        except OSError:
            return False
        return True


try:
    folder = sys.argv[3] if what == "serve" else "."
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), functools.partial(Quiet, directory=folder))
except OSError as error:
    other = next((p for p in range(port + 1, min(port + 100, 65536)) if free(p)), None)
    hint = f"; try another, such as ./play.sh --web {other}" if other else "; try another"
    problem = "is in use" if error.errno == errno.EADDRINUSE else f"cannot be used ({error.strerror})"
    print(f"play.sh: port {port} on localhost {problem}{hint}", file=sys.stderr)
    sys.exit(1)
if what == "check":
    sys.exit(0)
print(f"Veln in the browser: open http://localhost:{port}/ (Ctrl-C here stops the server)", flush=True)
try:
    server.serve_forever()
except KeyboardInterrupt:
    pass
SERVE
)
if [ "${1:-}" = --web ]; then
  port=${2:-8080}
  case "$port" in
    '' | *[!0-9]* | 0*) echo "play.sh: the port must be a number from 1 to 65535, not \"$port\"" >&2; exit 2 ;;
  esac
  [ "$port" -le 65535 ] || { echo "play.sh: the port must be a number from 1 to 65535, not $port" >&2; exit 2; }
  scripts/install-packages.sh "${WEB_PACKAGES[@]}"
  # A port in use is told before the build, in one line.
  python3 -c "$serve" check "$port" || exit 1
  # Only what the player needs: the build's output is kept in a log, and
  # shown when it fails.
  mkdir -p build
  echo "Building the web page into build/web/page ..."
  scripts/build-web.sh >build/play-web.log 2>&1 || {
    cat build/play-web.log
    echo "play.sh: the web page's build failed (its output above is in build/play-web.log)" >&2
    exit 1
  }
  exec python3 -c "$serve" serve "$port" build/web/page
fi
scripts/install-packages.sh "${BUILD_PACKAGES[@]}"
cmake --preset release >/dev/null
cmake --build --preset release
exec build/release/veln
