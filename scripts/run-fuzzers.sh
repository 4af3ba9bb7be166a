#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 the Veln developers
#
# SPDX-License-Identifier: MIT

# Runs every fuzzer in BUILD_DIR for SECONDS each, starting from its committed
# seed corpus (copied, so the committed one stays small), as many at once as
# there are cores (each fuzzer uses one). Fails on any finding.
# Usage: scripts/run-fuzzers.sh BUILD_DIR [SECONDS]
set -euo pipefail
build=$1
seconds=${2:-30}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
shopt -s nullglob
fuzzers=("$build"/*_fuzz)
if [ ${#fuzzers[@]} = 0 ]; then
  echo "run-fuzzers: no fuzzer in $build; configure and build it with the fuzz preset first" >&2
  exit 1
fi

fuzz() {  # fuzz FUZZER NAME: its exit status goes to NAME.status
  local status=0
  "$1" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$work/$2-" "$work/$2" >"$work/$2.log" 2>&1 || status=$?
  echo "$status" >"$work/$2.status"
}

slots=$(nproc)
for fuzzer in "${fuzzers[@]}"; do
  name=$(basename "$fuzzer" _fuzz)
  mkdir -p "$work/$name"
  cp -r fuzz/corpus/"$name"/. "$work/$name/" 2>/dev/null || true
  while [ "$(jobs -rp | wc -l)" -ge "$slots" ]; do wait -n || true; done
  echo "== fuzzing $name for $seconds s"
  fuzz "$fuzzer" "$name" &
done
wait

status=0
for fuzzer in "${fuzzers[@]}"; do
  name=$(basename "$fuzzer" _fuzz)
  if [ "$(cat "$work/$name.status")" != 0 ]; then
    echo "fuzzer $name found a fault:"
    tail -n 60 "$work/$name.log"
    for artifact in "$work/$name"-*; do [ -e "$artifact" ] && base64 -w0 "$artifact" && echo; done
    status=1
  else
    echo "== $name:"
    grep -E "^stat::number_of_executed_units|^Done" "$work/$name.log" || true
  fi
done
exit $status
