#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 the Veln developers
#
# SPDX-License-Identifier: MIT

# Veln's Debian packages, as scripts/build-packages.sh left them: the
# .changes holds each package of debian/control and its debug symbols,
# lintian --pedantic finds no error or warning, the terminal game's
# pulls in no graphics library, the windowed one names the fonts-pc it
# compiles glyphs from (Built-Using), each program's debug symbols are
# found by its build ID, the copyright file parses as Debian's
# machine-readable format and no program holds the console font the window
# once compiled in. Then the packages are installed on this machine (apt),
# run, removed and purged: every program answers --version, --help and an
# unknown option, the manual page renders, and nothing of them is left.
# With a second folder of the same packages built elsewhere, each package
# must have the same bytes in both.
# Usage: check_packages.sh [OUT_DIR [OTHER_OUT_DIR]]   (build/packages by default)
set -euo pipefail
out=$(realpath "${1:-build/packages}")
again=${2:-}
here=$(dirname "$0")
sources=$here/../..
fail() { echo "check_packages: $*" >&2; exit 1; }
version=$(dpkg-parsechangelog -l "$sources/debian/changelog" -S Version)
shopt -s nullglob
changes=("$out"/veln_"$version"_*.changes)
[ ${#changes[@]} = 1 ] || fail "not one .changes of veln $version in $out: ${changes[*]:-none}"

# Each package of debian/control (less those its build profiles left out
# of this build) and its debug symbols.
mapfile -t controlled < <(sed -n 's/^Package: //p' "$sources/debian/control")
expected=$(for package in "${controlled[@]}"; do echo "$package"; echo "$package-dbgsym"; done | sort)
built=$(sed -n 's/^Binary: //p' "${changes[0]}" | tr ' ' '\n' | sort)
[ "$built" = "$expected" ] || fail "the .changes holds $(echo $built), not $(echo $expected)"

if [ -n "$again" ]; then
  for deb in "$out"/*.deb; do
    cmp "$deb" "$again/$(basename "$deb")" || fail "$(basename "$deb") differs between $out and $again"
  done
  echo "$(cd "$out" && echo *.deb): the same bytes from $out and $again"
fi

echo "== lintian"
status=0
report=$(lintian --fail-on error,warning --display-info --pedantic "${changes[0]}" 2>&1) || status=$?
grep -v -x 'running with root privileges is not recommended!' <<<"$report" || true
[ "$status" = 0 ] || fail "lintian reports errors or warnings (status $status)"

debs=()
for package in "${controlled[@]}"; do
  debs+=("$out/${package}_${version}_$(dpkg-architecture -q DEB_HOST_ARCH).deb")
done
root=$(mktemp -d)
installed=
cleanup() {
  [ -z "$installed" ] || apt-get purge -y -q -o DPkg::Lock::Timeout=600 "${controlled[@]}" >/dev/null 2>&1 || true
  rm -rf "$root"
}
trap cleanup EXIT
for deb in "${debs[@]}"; do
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
    libretro-veln)
      multiarch=$(dpkg-architecture -q DEB_HOST_MULTIARCH)
      for file in "usr/lib/$multiarch/libretro/veln_libretro.so" usr/share/libretro/info/veln_libretro.info; do
        grep -q -x "./$file" <<<"$contents" || fail "libretro-veln has no /$file"
      done
      ;;
    *) ;;  # a package that is neither program: the checks that follow
  esac
  dpkg-deb -x "$deb" "$root/unpacked"
  # Each program's or library's debug symbols, where the debugger looks them up.
  dbgsym=$out/${package}-dbgsym_${version}_$(dpkg-deb -f "$deb" Architecture).deb
  debug=$(dpkg-deb -c "$dbgsym")
  binaries=0
  while IFS= read -r file; do
    [ "$(head -c 4 "$root/unpacked/$file" | od -A n -t x1 | tr -d ' ')" = 7f454c46 ] || continue
    binaries=$((binaries + 1))
    id=$(readelf -n "$root/unpacked/$file" | sed -n 's/.*Build ID: //p')
    [ -n "$id" ] || fail "$package's $file has no build ID"
    grep -q "/usr/lib/debug/.build-id/${id:0:2}/${id:2}.debug$" <<<"$debug" ||
      fail "$(basename "$dbgsym") has no debug symbols for $file (build ID $id)"
  done < <(dpkg-deb -c "$deb" | awk '$1 ~ /^-/ { print $6 }')
  [ "$binaries" -gt 0 ] || fail "$package holds no program or library"
done

/usr/bin/python3 - "$root"/unpacked/usr/share/doc/*/copyright <<'PY' || fail "a copyright file is not machine-readable"
import sys
from debian.copyright import Copyright
for path in sys.argv[1:]:
    with open(path, encoding="utf-8") as file:
        Copyright(file, strict=True)
    print(path.split("/usr/", 1)[1] + ": machine-readable")
PY
/usr/bin/python3 "$here/check_no_console_font.py" "$root"/unpacked/usr/games/veln \
  --with-font "$root"/unpacked/usr/games/veln-window || fail "a program holds console-data's font"

echo "== install, run, remove, purge"
for package in "${controlled[@]}"; do
  if dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q -v '^unknown ok not-installed$'; then
    fail "$package is already on this machine ($(dpkg-query -W -f='${Status} ${Version}' "$package")); purge it first"
  fi
done
apt_get() {  # apt_get COMMAND ARGUMENT...: apt-get, its output shown only when it fails
  apt-get -y -q --no-install-recommends -o DPkg::Lock::Timeout=600 "$@" >"$root/apt.log" 2>&1 ||
    { cat "$root/apt.log"; fail "apt-get $* failed"; }
}
install_packages() {
  installed=yes
  apt_get install "${debs[@]}"
  files=$(dpkg -L "${controlled[@]}" | sort -u)
}
# Nothing of the packages is left, not even for dpkg.
gone() {  # gone HOW
  installed=
  for package in "${controlled[@]}"; do
    state=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    [ -z "$state" ] || [ "$state" = "unknown ok not-installed" ] || fail "after $1, $package is still known to dpkg: $state"
  done
  left=$(while IFS= read -r file; do [ ! -e "$file" ] || [ -d "$file" ] || echo "$file"; done <<<"$files")
  [ -z "$left" ] || fail "$1 left files behind: $left"
}

install_packages
for package in "${controlled[@]}"; do
  program=/usr/games/$package
  if [ ! -x "$program" ]; then
    case "$package" in veln | veln-window) fail "installed $package has no $program" ;; *) continue ;; esac
  fi
  answer=$("$program" --version </dev/null | head -n 1)
  [ "$answer" = "$package $version" ] || fail "installed $package --version answered \"$answer\""
  "$program" --help </dev/null >/dev/null || fail "installed $package --help failed"
  status=0
  "$program" --no-such-option </dev/null >/dev/null 2>&1 || status=$?
  [ "$status" = 2 ] || fail "installed $package took an unknown option with status $status"
  page=$(man -w "$package") || fail "man finds no page for $package"
  echo "installed $package: $answer; man $package: $page"
done
for entry in /usr/share/applications/io.github.veln.*.desktop; do
  desktop-file-validate "$entry" || fail "$(basename "$entry") is not a valid desktop entry"
done
for size in 48 64 128 256; do
  [ -f "/usr/share/icons/hicolor/${size}x${size}/apps/veln.png" ] || fail "no icon of $size pixels"
done
bash "$here/check_manual.sh" /usr/share/man/man6/veln.6.gz "$sources"
# Removed, then purged of what a removal keeps; and installed again and
# purged at once.
apt_get remove "${controlled[@]}"
dpkg --purge "${controlled[@]}" >"$root/dpkg.log" 2>&1 || { cat "$root/dpkg.log"; fail "dpkg --purge failed"; }
gone "the removal and purge"
install_packages
apt_get purge "${controlled[@]}"
gone "the purge"
echo "check_packages: ${controlled[*]} $version built, checked, installed, run, removed and purged"
