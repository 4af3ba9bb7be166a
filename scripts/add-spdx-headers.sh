#!/usr/bin/env bash
# Adds an SPDX header (the REUSE tool's) to every file of the tree where a
# comment fits, each with the copyright and licence .reuse/dep5 gives it:
# the Veln developers' MIT, the metainfo's FSFAP. Files without a comment
# syntax (the pictures, JSON, the fuzzers' corpus, the licence texts, the
# manual page, the files of Debian's formats that take none) keep what
# .reuse/dep5 says of them, which `reuse lint` accepts. A file with an
# SPDX-License-Identifier already is left alone, so the script can run
# again.
# Usage: scripts/add-spdx-headers.sh
set -euo pipefail
cd "$(dirname "$0")/.."
command -v reuse >/dev/null || scripts/install-packages.sh reuse

# annotate LICENCE STYLE FILE...: STYLE "auto" lets reuse tell it by the
# file's name, and skip a file it knows no comment for.
annotate() {
  local licence=$1 style=$2
  shift 2
  local todo=()
  for file in "$@"; do grep -q 'SPDX-License-Identifier' "$file" || todo+=("$file"); done
  [ ${#todo[@]} -gt 0 ] || return 0
  local how=(--skip-unrecognised)
  [ "$style" = auto ] || how=(--style "$style")
  reuse annotate --copyright "the Veln developers" --year 2026 --license "$licence" --no-replace "${how[@]}" \
    "${todo[@]}" >/dev/null
}

mapfile -t files < <(git ls-files | grep -v -E '^(LICENSE|LICENSES/.*|doc/licences/.*|\.reuse/dep5)$|^debian/|\.(png|json|webmanifest|6)$|^fuzz/corpus/|\.metainfo\.xml$')
# Files whose comments start with "#" but whose names do not tell: scripts
# named by their first line, the desktop entries, the YAML of clang's
# tools, and the parts of debian/ that take comments.
hashed=()
others=()
for file in "${files[@]}"; do
  name=$(basename "$file")
  if [[ "$name" != *.* && "$(head -c 2 "$file")" = '#!' ]] || [[ "$name" = *.desktop || "$name" = .clang-* ]]; then
    hashed+=("$file")
  else
    others+=("$file")
  fi
done
mapfile -t debian < <(git ls-files debian/rules debian/control 'debian/*.install' debian/source/options)
annotate MIT auto "${others[@]}"
annotate MIT python "${hashed[@]}" "${debian[@]}"
mapfile -t metainfo < <(git ls-files '*.metainfo.xml')
annotate FSFAP auto "${metainfo[@]}"
reuse lint --quiet && echo "add-spdx-headers: $(git diff --name-only | wc -l) files annotated; reuse lint passes"
