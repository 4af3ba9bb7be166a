#!/usr/bin/env bash
# The code is kept clean under the project's clang-format and clang-tidy
# configurations. Usage: scripts/check-lint.sh BUILD_DIR (with compile_commands.json)
set -euo pipefail
build=$1

# The layers: the game's folders reach the machine only through its facade
# and shared types; hosts only through the host boundary, never through the
# machine's inside or the game's facade.
echo "== includes across the machine's boundary"
layer_status=0
report() {
  if [ -n "$1" ]; then
    echo "$1"
    echo "$2"
    layer_status=1
  fi
}
game_allowed='pc/(pc|types|keys|snapshot)\.h'
report "$(git grep -n -E '#include "pc/' -- game players editor screen exitreport |
  grep -v -E "#include \"$game_allowed\"" || true)" \
  "the game's folders may include only pc/pc.h, pc/types.h, pc/keys.h and pc/snapshot.h of the machine"
report "$(git grep -n -E '#include "pc/(machine|pc)\.h"' -- 'pc/*/' || true)" \
  "hosts reach the machine through pc/host.h, never pc/machine.h or the game's pc/pc.h"
[ "$layer_status" = 0 ] || exit 1

mapfile -t sources < <(git ls-files '*.cpp' '*.h')
echo "== clang-format on ${#sources[@]} files"
clang-format --dry-run --Werror "${sources[@]}"
# pc/web/page.cpp is JavaScript behind Emscripten's macros: only em++ compiles it.
mapfile -t units < <(git ls-files 'pc/*.cpp' 'game/*.cpp' 'players/*.cpp' 'editor/*.cpp' 'screen/*.cpp' 'exitreport/*.cpp' \
  'tests/*.cpp' 'fuzz/*.cpp' 'tools/*.cpp' 'bench/*.cpp' | grep -v '^pc/web/page\.cpp$')
echo "== clang-tidy on ${#units[@]} files"
# clang-tidy counts the warnings it suppressed in system headers on stderr; only findings matter.
printf '%s\n' "${units[@]}" | xargs -P "$(nproc)" -n 4 clang-tidy -p "$build" --quiet 2>&1 |
  { grep -v -E '^[0-9]+ warnings? generated\.$' || true; }
