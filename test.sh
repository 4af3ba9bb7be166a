#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 the Veln developers
#
# SPDX-License-Identifier: MIT

# Builds Veln and runs every check: clang-format and clang-tidy, the Debian
# packages (built twice to the same bytes, checked by lintian, installed,
# run, removed and purged), the fuzzers,
# the test suite under AddressSanitizer and UndefinedBehaviorSanitizer, and
# the whole test suite (unit, soak and end-to-end tests in tmux, on Xvfb and
# in headless Chromium) of the normal build with warnings as errors. The
# builds are CMakePresets.json's. Each stage's time is printed as it ends,
# and all of them at the end.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/packages.sh
scripts/install-packages.sh "${TEST_PACKAGES[@]}"
jobs=$(nproc)
# A stage that fails ends the run; the lint running beside it ends too.
trap '[ -z "${lint:-}" ] || kill -- "-$lint" 2>/dev/null || true' EXIT

times=()
stage_name=
stage_start=
stage() {  # stage NAME: the previous stage ends, NAME begins
  local now=$SECONDS
  [ -z "$stage_name" ] || times+=("$(printf '%5d s  %s' $((now - stage_start)) "$stage_name")")
  [ -z "$stage_name" ] || echo "== $stage_name: $((now - stage_start)) s"
  stage_name=$1
  stage_start=$now
  [ -z "$stage_name" ] || echo "== $stage_name"
}

stage "normal build"
cmake --preset test >/dev/null
cmake --build --preset test

# The lint (clang-tidy above all) needs only the normal build's compile
# commands; it runs beside the stages that follow at the lowest priority,
# on the CPU time that the fuzzers (one core each) and the real-time tests
# leave idle. Its report comes at the end.
echo "== lint, beside the stages that follow (its report comes at the end)"
lint_start=$SECONDS
# A job of its own (set -m) to end as a whole, but in this session: with the
# kernel's autogroups a new session would compete as an equal, whatever
# its nice value.
set -m
nice -n 19 scripts/check-lint.sh build/test > build/test/lint.log 2>&1 &
lint=$!
set +m

stage "Debian packages"
# Built twice, in two folders, for the check that both give the same bytes.
scripts/build-packages.sh
scripts/build-packages.sh build/packages-again >/dev/null
tests/install/check_packages.sh build/packages build/packages-again

stage "fuzzers"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
scripts/run-fuzzers.sh build/fuzz "${FUZZ_SECONDS:-30}"

stage "test suite under the sanitizers"
cmake --preset sanitize >/dev/null
cmake --build --preset sanitize
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --preset sanitize -j "$jobs"

stage "test suite"
# The real-time tests wait for most of their time (on two cores, two at
# a time kept the processors a quarter busy): at least four run at once.
ctest --preset test -j "$((jobs < 4 ? 4 : jobs))"

stage "the rest of the lint"
lint_status=0
wait "$lint" || lint_status=$?
cat build/test/lint.log
times+=("$(printf '%5d s  %s' $((SECONDS - lint_start)) "lint, from its start beside the other stages")")
[ "$lint_status" = 0 ] || { echo "== the lint failed (build/test/lint.log)"; exit "$lint_status"; }

stage ""
echo "== every check passed in $SECONDS s:"
printf '%s\n' "${times[@]}"
