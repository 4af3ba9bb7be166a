#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 the Veln developers
#
# SPDX-License-Identifier: MIT

# The AppStream metainfo passes `appstreamcli validate --pedantic` without
# a single remark (the network left out), names a desktop entry that the
# tree has, and shows screenshots that are pictures in doc/pictures.
# Usage: check_metainfo.sh SOURCE_DIR METAINFO...
set -euo pipefail
source=$1
shift
fail() { echo "check_metainfo: $*" >&2; exit 1; }
command -v appstreamcli >/dev/null || fail "appstreamcli is not installed (Debian package appstream)"
version=$(appstreamcli --version | grep -o -E '[0-9]+\.[0-9.]+' | head -n 1)
before_1_0=$([ "${version%%.*}" -lt 1 ] && echo yes || echo no)
for file in "$@"; do
  grep -q '<project_license>' "$file" || fail "$(basename "$file") names no project licence"
  grep -q '<developer id=' "$file" || fail "$(basename "$file") names no developer"
  name=$(basename "$file")
  report=$(appstreamcli validate --pedantic --no-net --no-color "$file" 2>&1) || fail "$name: $report"
  remarks=$(grep -E '^[EWIP]: ' <<<"$report" || true)
  # AppStream 1.0's <developer>, which the validator of Debian 12 (0.16)
  # does not know yet.
  [ "$before_1_0" = no ] || remarks=$(grep -v -E '^I: [^ ]+ unknown-tag developer$' <<<"$remarks" || true)
  [ -z "$remarks" ] || fail "$name: $remarks"
  id=$(sed -n 's:.*<id>\(.*\)</id>.*:\1:p' "$file")
  [ "$name" = "$id.metainfo.xml" ] || fail "$name is not named after its id $id"
  entry=$(sed -n 's:.*<launchable type="desktop-id">\(.*\)</launchable>.*:\1:p' "$file")
  [ "$entry" = "$id.desktop" ] || fail "$name launches $entry, not $id.desktop"
  [ -f "$source/packaging/$entry" ] || fail "$name launches $entry, which packaging/ does not have"
  pictures=$(sed -n 's:.*<image>.*/main/\(.*\)</image>.*:\1:p' "$file")
  [ -n "$pictures" ] || fail "$name shows no screenshot from doc/pictures"
  for picture in $pictures; do
    [ -f "$source/$picture" ] || fail "$name shows $picture, which the tree does not have"
  done
  echo "$name: valid, launches $entry, shows" $pictures
done
