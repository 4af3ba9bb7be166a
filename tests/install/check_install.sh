#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 the Veln developers
#
# SPDX-License-Identifier: MIT

# `cmake --install` of a built tree puts exactly Veln's files under the
# prefix, with and without DESTDIR, the installed README finds every picture
# it shows, and the installed veln answers --version.
# Usage: check_install.sh BUILD_DIR VERSION EXPECTED_FILE...
set -euo pipefail
build=$1
version=$2
shift 2
expected=$(printf '%s\n' "$@" | sort)
fail() { echo "check_install: $*" >&2; exit 1; }

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT

listing() { (cd "$1" && find . -mindepth 1 \( -type f -o -type l \) -printf '%P\n' | sort); }

cmake --install "$build" --prefix "$root/prefix" >/dev/null
got=$(listing "$root/prefix")
[ "$got" = "$expected" ] || fail "--prefix installed a different tree:
$(diff <(echo "$expected") <(echo "$got"))"

DESTDIR="$root/staging" cmake --install "$build" --prefix /opt/veln >/dev/null
[ "$(ls -A "$root/staging")" = opt ] || fail "DESTDIR staging holds more than opt/: $(ls -A "$root/staging")"
got=$(listing "$root/staging/opt/veln")
[ "$got" = "$expected" ] || fail "DESTDIR installed a different tree:
$(diff <(echo "$expected") <(echo "$got"))"

readme=$(find "$root/prefix" -name README.md)
pictures=$(grep -oE '!\[[^]]*\]\([^)]+\)' "$readme" | sed -E 's/.*\(([^)]+)\)$/\1/')
[ -n "$pictures" ] || fail "the installed README shows no picture"
for picture in $pictures; do
  [ -f "$(dirname "$readme")/$picture" ] || fail "the installed README shows $picture, which is not installed beside it"
done

for program in "$root"/prefix/bin/*; do
  answer=$("$program" --version </dev/null | head -n 1)
  [ "$answer" = "$(basename "$program") $version" ] || fail "$program --version answered \"$answer\""
done
echo "check_install: cmake --install gives the $(wc -l <<<"$expected") expected files"
