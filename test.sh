#!/usr/bin/env bash
# Builds Veln and runs every check: clang-format and clang-tidy, the Debian
# packages (built, checked by lintian, unpacked and run), the fuzzers,
# the test suite under AddressSanitizer and UndefinedBehaviorSanitizer, and
# the whole test suite (unit, soak and end-to-end tests in tmux) of the
# normal build with warnings as errors. The builds are CMakePresets.json's.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/packages.sh
scripts/install-packages.sh "${TEST_PACKAGES[@]}"
jobs=$(nproc)

echo "== normal build"
cmake --preset test >/dev/null
cmake --build --preset test

echo "== lint"
scripts/check-lint.sh build/test

echo "== Debian packages"
scripts/build-packages.sh build/packages
tests/install/check_packages.sh build/packages

echo "== fuzzers"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
scripts/run-fuzzers.sh build/fuzz "${FUZZ_SECONDS:-30}"

echo "== test suite under the sanitizers"
cmake --preset sanitize >/dev/null
cmake --build --preset sanitize
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --preset sanitize -j "$jobs"

echo "== test suite"
ctest --preset test -j "$jobs"
