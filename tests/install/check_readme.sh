#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 the Veln developers
#
# SPDX-License-Identifier: MIT

# The README's first section is its quick start, and it shows how to play
# in the terminal, in a window and in the browser, and how to run the tests.
# Usage: check_readme.sh README.md
set -euo pipefail
readme=$1
fail() { echo "check_readme: $*" >&2; exit 1; }
first=$(grep -m1 '^## ' "$readme")
[ "$first" = "## Quick start" ] || fail "the first section is \"$first\", not the quick start"
quick=$(sed -n '/^## Quick start/,/^## /p' "$readme")
for command in './play.sh ' './play.sh --window' './play.sh --web' './test.sh' 'ctest'; do
  grep -q -F -- "$command" <<<"$quick" || fail "the quick start does not show $command"
done
echo "check_readme: the quick start comes first, at line $(grep -n -m1 '^## ' "$readme" | cut -d: -f1)"
