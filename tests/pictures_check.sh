#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 the Veln developers
#
# SPDX-License-Identifier: MIT

# The committed pictures still show what the code draws: the tool renders
# them afresh and compares decoded pixels (and the sweep's frame delays,
# taken apart by apngdis), not file bytes.
# Usage: tests/pictures_check.sh VELN_PICTURES PICTURES_DIR
set -euo pipefail
tool=$1
pictures=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cp "$pictures/sweep.png" "$tmp/"
(cd "$tmp" && apngdis sweep.png >/dev/null)
if ! "$tool" check "$pictures" "$tmp"; then
  echo "Render them again with scripts/render-pictures.sh and commit them." >&2
  exit 1
fi
