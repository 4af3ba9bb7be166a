#!/usr/bin/env bash
# Builds Veln and runs every check: clang-format and clang-tidy, the Debian
# packages (built, checked by lintian, unpacked and run), the fuzzers,
# the test suite under AddressSanitizer and UndefinedBehaviorSanitizer, and
# the whole test suite (unit, soak and end-to-end tests in tmux) of the
# normal build with warnings as errors.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/packages.sh
scripts/install-packages.sh "${TEST_PACKAGES[@]}"
jobs=$(nproc)

echo "== normal build"
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELN_WERROR=ON >/dev/null
cmake --build build/test

echo "== lint"
scripts/check-lint.sh build/test

echo "== Debian packages"
scripts/build-packages.sh build/packages
tests/install/check_packages.sh build/packages

echo "== fuzzers"
CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELN_FUZZ=ON -DVELN_TESTS=OFF \
  -DVELN_WERROR=ON >/dev/null
cmake --build build/fuzz
scripts/run-fuzzers.sh build/fuzz "${FUZZ_SECONDS:-30}"

echo "== test suite under the sanitizers"
cmake -S . -B build/sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELN_SANITIZE=ON -DVELN_WERROR=ON >/dev/null
cmake --build build/sanitize
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build/sanitize --output-on-failure --timeout 600 -j "$jobs" --label-exclude e2e

echo "== test suite"
ctest --test-dir build/test --output-on-failure --timeout 300 -j "$jobs"
