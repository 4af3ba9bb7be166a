#!/usr/bin/env bash
# Veln's Debian packages pass lintian with no error, the terminal game's
# pulls in no graphics library, and each unpacked package runs: veln
# --version answers with the version, and the manual page renders.
# Nothing is installed on this machine.
# Usage: check_packages.sh BUILD_DIR   (as scripts/build-packages.sh left it)
set -euo pipefail
build=$1
here=$(dirname "$0")
fail() { echo "check_packages: $*" >&2; exit 1; }
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ -n "$version" ] || fail "no project version in $build/CMakeCache.txt"
shopt -s nullglob
set -- "$build"/packages/*.deb
[ $# -gt 0 ] || fail "no packages in $build/packages"

echo "== lintian"
status=0
report=$(lintian --fail-on error --display-info --pedantic "$@" 2>&1) || status=$?
grep -v -x 'running with root privileges is not recommended!' <<<"$report" || true
[ "$status" = 0 ] || fail "lintian reports errors (status $status)"

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
for deb in "$@"; do
  package=$(dpkg-deb -f "$deb" Package)
  depends=$(dpkg-deb -f "$deb" Depends)
  echo "$package: Depends: $depends"
  [ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "$package has version $(dpkg-deb -f "$deb" Version)"
  dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -q -x "./usr/share/doc/$package/copyright" ||
    fail "$package has no copyright file"
  if [ "$package" = veln ] && grep -q -i -E 'sdl|libx|wayland|libgl|pulse|asound' <<<"$depends"; then
    fail "the terminal game depends on a graphics or sound library: $depends"
  fi
  dpkg-deb -x "$deb" "$root"
done

for program in "$root"/usr/games/*; do
  name=$(basename "$program")
  answer=$("$program" --version </dev/null)
  [ "$answer" = "$name $version" ] || fail "unpacked $name --version answered \"$answer\""
  "$program" --help </dev/null >/dev/null || fail "unpacked $name --help failed"
  status=0
  "$program" --no-such-option </dev/null >/dev/null 2>&1 || status=$?
  [ "$status" = 2 ] || fail "unpacked $name took an unknown argument with status $status"
  echo "unpacked $name --version: $answer"
done
bash "$here/check_manual.sh" "$root/usr/share/man/man6/veln.6.gz"
