#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 the Veln developers
#
# SPDX-License-Identifier: MIT

# The code is kept clean under the project's clang-format and clang-tidy
# configurations. Usage: scripts/check-lint.sh BUILD_DIR (with compile_commands.json)
set -euo pipefail
build=$1

# The layers: the game's folders reach the machine only through its facade
# and shared types, and never a host; hosts reach the machine only through
# the host boundary, never through its inside, the game's facade or the
# game itself; only a program's entry point puts a host and the game together.
echo "== includes across the layers"
layer_status=0
report() {
  if [ -n "$1" ]; then
    echo "$1"
    echo "$2"
    layer_status=1
  fi
}
game='game players editor screen exitreport'
game_headers='#include "(game|players|editor|screen|exitreport)/'
game_allowed='pc/(pc|types|keys|snapshot)\.h'
# shellcheck disable=SC2086
report "$(git grep -n -E '#include "pc/' -- $game | grep -v -E "#include \"$game_allowed\"" || true)" \
  "the game's folders may include only pc/pc.h, pc/types.h, pc/keys.h and pc/snapshot.h of the machine"
# shellcheck disable=SC2086
report "$(git grep -n -E '#include "(hosts|programs)/' -- $game || true)" \
  "the game's folders include no host and no program"
report "$(git grep -n -E '#include "pc/(machine|pc)\.h"' -- hosts programs || true)" \
  "hosts and programs reach the machine through pc/host.h, never pc/machine.h or the game's pc/pc.h"
report "$(git grep -n -E "$game_headers" -- hosts || true)" \
  "a host includes no header of the game; only a program's entry point (programs/) puts the two together"
report "$(git grep -n -E '#include "(hosts|programs)/' -- pc || true)" \
  "the virtual PC includes no host and no program"
report "$(git grep -n -E '#include "(hosts/|programs/|pc/)' -- narrator |
  grep -v -E '#include "(hosts/text/|pc/(types|keys|snapshot|observer)\.h)' || true)" \
  "the narrator includes no host but the shared text, no program, and of the machine only its snapshots and observer"
report "$(git grep -n -E '#include "narrator/' -- hosts pc $game || true)" \
  "only programs and tests put the narrator with a host: no host, machine or game includes it"
[ "$layer_status" = 0 ] || exit 1

mapfile -t sources < <(git ls-files '*.cpp' '*.h')
echo "== clang-format on ${#sources[@]} files"
clang-format --dry-run --Werror "${sources[@]}"
# hosts/web/page.cpp and fieldpage.cpp are JavaScript behind Emscripten's macros: only em++ compiles them.
mapfile -t units < <(git ls-files 'pc/*.cpp' 'hosts/*.cpp' 'programs/*.cpp' 'game/*.cpp' 'players/*.cpp' 'editor/*.cpp' 'screen/*.cpp' 'exitreport/*.cpp' 'narrator/*.cpp' 'record/*.cpp' \
  'tests/*.cpp' 'fuzz/*.cpp' 'tools/*.cpp' 'bench/*.cpp' | grep -v -E '^hosts/web/(page|fieldpage)\.cpp$')
echo "== clang-tidy on ${#units[@]} files"
# One file a run, so that the runs' lines do not interleave. clang-tidy
# counts the warnings it suppressed in system headers, and names each build
# of a file that two targets compile; only findings matter.
printf '%s\n' "${units[@]}" | xargs -P "$(nproc)" -n 1 clang-tidy-22 -p "$build" --quiet 2>&1 |
  { grep -v -E '^([0-9]+ warnings? generated\.|\[[0-9]+/[0-9]+\] \([0-9]+/[0-9]+\) Processing file .*)$' || true; }
