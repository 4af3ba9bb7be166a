#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 the Veln developers
#
# SPDX-License-Identifier: MIT

# The manual page veln(6) is lint-clean, renders through both mandoc and
# man(1) with every section, names every key of the README's key table and
# describes every environment variable the hosts read.
# Usage: check_manual.sh PAGE [SOURCE_DIR]   (PAGE may be gzip-compressed)
set -euo pipefail
page=$1
sources=${2:-$(dirname "$0")/../..}
readme=$sources/README.md
fail() { echo "check_manual: $*" >&2; exit 1; }

# The page under its own name: mandoc checks the name against the title.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source=$work/$(basename "$page" .gz)
case "$page" in
  *.gz) gzip -dc "$page" >"$source" ;;
  *) cat "$page" >"$source" ;;
esac

mandoc -T lint -W warning "$source" || fail "mandoc -T lint reports the messages above"
mandoc -T utf8 "$source" >/dev/null || fail "mandoc cannot render $page"

# man-db with groff, as a player reads it; its own warnings count too.
rendered=$(MANWIDTH=80 man -l "$page" 2>&1 | col -b -x)
if grep -q -i 'warning' <<<"$rendered"; then fail "man -l warns: $(grep -i warning <<<"$rendered")"; fi
for section in NAME SYNOPSIS DESCRIPTION OPTIONS KEYS TERMINAL WINDOW ENVIRONMENT 'EXIT STATUS' EXAMPLES 'SEE ALSO'; do
  grep -q -x "$section" <<<"$rendered" || fail "section $section is missing from the rendered page"
done
for variable in TERM LANG LC_ALL NO_COLOR ESCDELAY; do
  grep -q -w "$variable" <<<"$rendered" || fail "the environment variable $variable is not described"
done
for code in 0 2 101 203 255; do
  grep -q -E "^ +$code( |$)" <<<"$rendered" || fail "exit status $code is not described"
done

# Every key of the README's key table: its first column, split at ", " and "/".
keys=$(awk '/^\| Key \| Where \|/ { table = 1; next } table && !/^\|/ { exit }
            table && !/^\|-/ { split($0, cell, " \\| "); sub(/^\| /, "", cell[1]); print cell[1] }' "$readme" |
  sed 's/, /\n/g; s,/,\n,g')
[ -n "$keys" ] || fail "no key table found in $readme"
flat=$(mandoc -T ascii -O width=1000 "$source" | col -b -x | tr -s ' \n' ' ')
while IFS= read -r key; do
  grep -q -F -- "$key" <<<"$flat" || fail "the key \"$key\" of the README is not in the page"
done <<<"$keys"

# Every variable the terminal and window programs look up (their upper-case
# string literals, such as "NO_COLOR") is described under ENVIRONMENT.
environment=$(sed -n '/^ENVIRONMENT$/,/^[A-Z]/p' <<<"$rendered")
mapfile -t variables < <(cat "$sources"/hosts/{terminal,window,launch}/*.cpp "$sources"/programs/{veln,veln-window}/*.cpp 2>/dev/null |
  grep -o -E '"[A-Z][A-Z_]{2,}"' | tr -d '"' | sort -u)
[ ${#variables[@]} -gt 0 ] || fail "no environment variables found in $sources/hosts or $sources/programs"
for variable in "${variables[@]}"; do
  grep -q -w -- "$variable" <<<"$environment" || fail "ENVIRONMENT does not describe $variable, which a host reads"
done
echo "check_manual: $page is clean and complete"
