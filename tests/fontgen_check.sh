#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 the Veln developers
#
# SPDX-License-Identifier: MIT

# The font generator refuses a font that would not come out exact, naming
# why, and writes nothing then: grey pixels (a font off its own pixel
# size), a cell of the wrong height or width. The shipped fonts pass.
# Usage: fontgen_check.sh FONTGEN PC_FONTS_DIR
set -euo pipefail
fontgen=$1
pc=$2
dejavu=/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
# what | arguments | the reason it must give, or "" where it must succeed
while IFS='|' read -r what args reason; do
  out=$work/font.cpp
  rm -f "$out"
  status=0
  # shellcheck disable=SC2086
  said=$("$fontgen" "$out" $args 2>&1) || status=$?
  if [ -z "$reason" ]; then
    if [ "$status" != 0 ] || ! grep -q 'const Font VgaFont' "$out"; then
      echo "FAIL $what: refused ($status): $said"
      failures=$((failures + 1))
    fi
  elif [ "$status" = 0 ] || [ -e "$out" ] || ! grep -q -- "$reason" <<<"$said"; then
    echo "FAIL $what: status $status, said \"$said\", not \"$reason\""
    failures=$((failures + 1))
  fi
done <<TABLE
the shipped fonts|VgaFont $pc/Px_IBM_VGA8.ttf 16 8 16 CgaFont $pc/Px_IBM_CGA.ttf 8 8 8 MdaFont $pc/Px_IBM_MDA.ttf 16 9 14|
an outline font at 12 pixels|VgaFont $dejavu 12 7 15|comes out grey
the VGA font as 8x14|VgaFont $pc/Px_IBM_VGA8.ttf 16 8 14|is not 14 rows high
the monochrome font 8 wide|VgaFont $pc/Px_IBM_MDA.ttf 16 8 14|advances 576/64 pixels, not 8
a font that is not there|VgaFont $work/none.ttf 16 8 16|cannot read the font
TABLE
[ "$failures" = 0 ] || exit 1
echo "fontgen_check: every case as expected"
