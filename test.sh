#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 the Veln developers
#
# SPDX-License-Identifier: MIT

# Builds Veln and runs every check: the whole test suite (unit, soak and
# end-to-end tests in tmux, on Xvfb and in headless Chromium) of the normal
# build with warnings as errors, the fuzzers, the test suite under
# AddressSanitizer and UndefinedBehaviorSanitizer, the Debian packages
# (built twice to the same bytes, checked by lintian, installed, run,
# removed and purged), and clang-format and clang-tidy. The builds are
# CMakePresets.json's; all but the normal one are made beside the test
# suite. Each stage's time is printed as it ends, and all of them at the end.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/packages.sh
scripts/install-packages.sh "${TEST_PACKAGES[@]}"
jobs=$(nproc)
# A stage that fails ends the run; the lint and the builds running beside
# the stages end too.
end_jobs() {
  local job
  for job in ${lint:-} ${beside:-}; do kill -- "-$job" 2>/dev/null || true; done
}
trap end_jobs EXIT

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
# commands; it runs beside the stages that follow at the lowest priority
# (SCHED_IDLE, below even the builds beside the test suite, which the
# stages after it wait for), on the CPU time that the others leave idle.
# Its report comes at the end.
echo "== lint, beside the stages that follow (its report comes at the end)"
lint_start=$SECONDS
# A job of its own (set -m) to end as a whole, but in this session: with the
# kernel's autogroups a new session would compete as an equal, whatever
# its nice value.
set -m
chrt --idle 0 nice -n 19 scripts/check-lint.sh build/test > build/test/lint.log 2>&1 &
lint=$!
set +m

# The end-to-end tests wait for the game's pace most of their time (on two
# cores, four at a time keep the processors a quarter busy until the
# browser's tests), so the builds that the later stages check are made
# beside them, at the lowest priority, one step after another: the
# fuzzers, the sanitizer build, the Debian packages twice (the second
# compiled anew whatever ccache holds or its configuration says: with
# CCACHE_RECACHE ccache only stores what it compiles) and their check.
# Each step's output is in build/beside/STEP.log; STEP.done marks it done,
# and its time is in build/beside/times.
rm -rf build/beside
mkdir -p build/beside
step() {  # step NAME COMMAND...
  local name=$1 start=$SECONDS
  shift
  if "$@" >"build/beside/$name.log" 2>&1; then
    printf '%5d s  %s\n' $((SECONDS - start)) "$name, beside" >>build/beside/times
    touch "build/beside/$name.done"
  else
    echo "$name" >build/beside/failed
    exit 1
  fi
}
builds_beside() {
  set -e
  step "fuzz build" bash -c 'cmake --preset fuzz && cmake --build --preset fuzz'
  step "sanitizer build" bash -c 'cmake --preset sanitize && cmake --build --preset sanitize'
  # Built twice, in two folders, for the check that both give the same bytes.
  step "Debian packages" scripts/build-packages.sh
  step "Debian packages again" env CCACHE_RECACHE=1 scripts/build-packages.sh build/packages-again
  step "Debian packages check" tests/install/check_packages.sh build/packages build/packages-again
}
echo "== the fuzzers' and the sanitizers' builds and the Debian packages, beside the test suite"
set -m
nice -n 19 bash -c "$(declare -f step builds_beside); builds_beside" &
beside=$!
set +m
await() {  # await STEP: until the builds beside have done STEP; a failed step ends the run
  until [ -e "build/beside/$1.done" ]; do
    if [ -e build/beside/failed ] || ! kill -0 "$beside" 2>/dev/null; then
      [ -e "build/beside/$1.done" ] && return
      failed=$(cat build/beside/failed 2>/dev/null || echo "$1")
      tail -n 60 "build/beside/$failed.log"
      echo "== $failed failed (build/beside/$failed.log)"
      exit 1
    fi
    sleep 1
  done
}

stage "test suite"
ctest --preset test -j "$((jobs < 4 ? 4 : jobs))"

stage "fuzzers"
await "fuzz build"
scripts/run-fuzzers.sh build/fuzz "${FUZZ_SECONDS:-30}"

stage "test suite under the sanitizers"
await "sanitizer build"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --preset sanitize -j "$jobs"

stage "Debian packages"
await "Debian packages check"
cat "build/beside/Debian packages check.log"
mapfile -t beside_times <build/beside/times
times+=("${beside_times[@]}")

stage "the rest of the lint"
lint_status=0
wait "$lint" || lint_status=$?
cat build/test/lint.log
times+=("$(printf '%5d s  %s' $((SECONDS - lint_start)) "lint, from its start beside the other stages")")
[ "$lint_status" = 0 ] || { echo "== the lint failed (build/test/lint.log)"; exit "$lint_status"; }

stage ""
echo "== every check passed in $SECONDS s:"
printf '%s\n' "${times[@]}"
