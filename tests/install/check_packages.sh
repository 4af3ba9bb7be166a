#!/usr/bin/env bash
# Veln's Debian packages pass lintian with no error, the terminal game's
# pulls in no graphics library, the windowed one names the fonts-pc it
# compiles glyphs from (Built-Using), the copyright file parses as Debian's
# machine-readable format, no program holds the console font the window
# once compiled in, and each unpacked package runs: veln --version answers
# with the version, and the manual page renders.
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
components=$(sed -n 's/^set(CPACK_COMPONENTS_ALL "\(.*\)")$/\1/p' "$build/CPackConfig.cmake" | tr ';' ' ')
[ $# = "$(wc -w <<<"$components")" ] || fail "$# packages in $build/packages for the components $components"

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
  contents=$(dpkg-deb --fsys-tarfile "$deb" | tar -t)
  grep -q -x "./usr/share/doc/$package/copyright" <<<"$contents" || fail "$package has no copyright file"
  case "$package" in
    veln)
      if grep -q -i -E 'sdl|libx|wayland|libgl|pulse|asound' <<<"$depends"; then
        fail "the terminal game depends on a graphics or sound library: $depends"
      fi
      ;;
    veln-window)
      grep -q -E "(^|, )veln \(= $version\)" <<<"$depends" || fail "veln-window does not depend on veln $version"
      grep -q -E "(^|, )libsdl2" <<<"$depends" || fail "veln-window does not depend on SDL2: $depends"
      fonts=$(dpkg-query -W -f='${Version}' fonts-pc)
      built_using=$(dpkg-deb -f "$deb" Built-Using)
      [ "$built_using" = "fonts-pc (= $fonts)" ] || fail "veln-window has Built-Using: '$built_using', not fonts-pc $fonts"
      ;;
    *) fail "unexpected package $package" ;;
  esac
  dpkg-deb -x "$deb" "$root"
done

/usr/bin/python3 - "$root"/usr/share/doc/*/copyright <<'EOF' || fail "a copyright file is not machine-readable"
import sys
from debian.copyright import Copyright
for path in sys.argv[1:]:
    with open(path, encoding="utf-8") as file:
        Copyright(file, strict=True)
    print(path.split("/usr/", 1)[1] + ": machine-readable")
EOF
/usr/bin/python3 "$here/check_no_console_font.py" "$root"/usr/games/veln --with-font "$root"/usr/games/veln-window ||
  fail "a program holds console-data's font"

for program in "$root"/usr/games/*; do
  name=$(basename "$program")
  answer=$("$program" --version </dev/null | head -n 1)
  [ "$answer" = "$name $version" ] || fail "unpacked $name --version answered \"$answer\""
  "$program" --help </dev/null >/dev/null || fail "unpacked $name --help failed"
  status=0
  "$program" --no-such-option </dev/null >/dev/null 2>&1 || status=$?
  [ "$status" = 2 ] || fail "unpacked $name took an unknown argument with status $status"
  echo "unpacked $name --version: $answer"
done
for entry in "$root"/usr/share/applications/*.desktop; do
  desktop-file-validate "$entry" || fail "$(basename "$entry") is not a valid desktop entry"
done
bash "$here/check_manual.sh" "$root/usr/share/man/man6/veln.6.gz"
