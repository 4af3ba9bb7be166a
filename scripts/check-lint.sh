#!/usr/bin/env bash
# The code is kept clean under the project's clang-format and clang-tidy
# configurations. Usage: scripts/check-lint.sh BUILD_DIR (with compile_commands.json)
set -euo pipefail
build=$1
mapfile -t sources < <(git ls-files '*.cpp' '*.h')
echo "== clang-format on ${#sources[@]} files"
clang-format --dry-run --Werror "${sources[@]}"
mapfile -t units < <(git ls-files 'pc/*.cpp' 'game/*.cpp' 'players/*.cpp' 'editor/*.cpp' 'screen/*.cpp' 'exitreport/*.cpp')
echo "== clang-tidy on ${#units[@]} files"
# clang-tidy counts the warnings it suppressed in system headers on stderr; only findings matter.
printf '%s\n' "${units[@]}" | xargs -P "$(nproc)" -n 4 clang-tidy -p "$build" --quiet 2>&1 |
  { grep -v -E '^[0-9]+ warnings? generated\.$' || true; }
