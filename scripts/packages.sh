# SPDX-FileCopyrightText: 2026 the Veln developers
#
# SPDX-License-Identifier: MIT

# The Debian packages each command needs. What the build needs is
# debian/control's Build-Depends, read here: those of the profile
# pkg.veln.nowindow (the window's SDL2 and X11) apart, so that the terminal
# game builds without them, and debhelper, which only the packages' build
# uses, apart too.
veln_build_depends() {  # veln_build_depends terminal|window
  local control entry
  control=$(dirname "${BASH_SOURCE[0]}")/../debian/control
  sed -n '/^Build-Depends:/,/^[A-Z]/p' "$control" | sed -e '/^#/d' -e '$d' -e 's/^Build-Depends://' | tr ',' '\n' |
    while read -r entry; do
      case "$entry" in
        '' | debhelper-compat*) ;;
        *'<!pkg.veln.nowindow>'*) [ "$1" = terminal ] || echo "${entry%% *}" ;;
        *) [ "$1" = window ] || echo "${entry%% *}" ;;
      esac
    done
}
# The window's and the page's fonts are the PC's ROM fonts of fonts-pc,
# rasterised by FreeType at build time. ncurses-term adds the terminfo
# entries of more terminals than ncurses-base has, for the game that
# ./play.sh starts.
mapfile -t BUILD_PACKAGES < <(veln_build_depends terminal)
BUILD_PACKAGES+=(build-essential ncurses-term)
# The windowed game (./play.sh --window) builds on SDL2; the terminal game
# does not, so a player on a server installs no graphics libraries.
mapfile -t WINDOW_PACKAGES < <(veln_build_depends window)
# The Debian packages, the terminal game's and the windowed one's:
# dpkg-buildpackage with debhelper, lintian, apt to install them for their
# check, mandoc and man-db for the manual page, desktop-file-validate for
# the desktop entries, appstreamcli for the AppStream metainfo and reuse
# for every file's copyright and licence.
PACKAGING_TOOLS=(dpkg-dev debhelper lintian apt mandoc man-db desktop-file-utils appstream reuse)
PACKAGING_PACKAGES=("${BUILD_PACKAGES[@]}" "${WINDOW_PACKAGES[@]}" "${PACKAGING_TOOLS[@]}")
# The README's pictures: apngasm assembles the animated one, apngdis takes it
# apart again for the check that it still shows what the code draws.
PICTURE_PACKAGES=("${BUILD_PACKAGES[@]}" apngasm apngdis)
# The web page: Emscripten builds it (its tools run on node), terser minifies
# its scripts; Python serves it on localhost.
WEB_PACKAGES=("${BUILD_PACKAGES[@]}" emscripten nodejs node-terser python3)
# Its tests drive Debian's Chromium with playwright-core from npm. A nodejs
# from another source brings its own npm, which Debian's would conflict with.
WEB_TEST_PACKAGES=("${WEB_PACKAGES[@]}" chromium)
command -v npm >/dev/null || WEB_TEST_PACKAGES+=(npm)
# The windowed game's tests: an X server without a screen, a window manager
# to close the window as a desktop does, and the tools that type keys, take
# screenshots (xwd, converted by ImageMagick), read the window's icon and
# the X idle time.
WINDOW_TEST_PACKAGES=("${WINDOW_PACKAGES[@]}" xvfb openbox wmctrl xdotool x11-apps imagemagick x11-utils xprintidle)
# The window's benchmark runs on the tests' desktop; its own X client (in
# Debian's Python) presses keys through XTEST and hears through DAMAGE when
# the window's pixels change.
WINDOW_BENCH_PACKAGES=("${WINDOW_TEST_PACKAGES[@]}" python3-xlib)
# The libretro core builds on the API header of retroarch-dev; its tests
# run Debian's RetroArch on the window tests' desktop, with a session bus
# of its own (dbus-run-session), without which it aborts.
LIBRETRO_TEST_PACKAGES=("${WINDOW_TEST_PACKAGES[@]}" retroarch retroarch-dev dbus-daemon)
# Tests: GoogleTest, python3-debian for the check of the packages' copyright
# file, an outline font (fonts-dejavu-core) that the font generator must
# refuse, ccache (the builds of a run share what they compiled with the runs
# before), a terminal emulator (python3-pyte) and tmux for the end-to-end
# runs, asciinema to play a record's cast, clang with the fuzzer
# runtime of its own version (the fuzz preset names clang++-14), clang-format
# and clang-tidy for the lint checks (clang-tidy 22, which skips the system
# headers as it matches, takes a third of 14's time), the packaging tools
# that check the packages, the pictures' tools, Google Benchmark for the
# benchmarks that are built beside the tests, and the web page's and the
# window's tools (the window benchmark's with them).
TEST_PACKAGES=("${PICTURE_PACKAGES[@]}" "${WEB_TEST_PACKAGES[@]}" "${WINDOW_BENCH_PACKAGES[@]}" "${LIBRETRO_TEST_PACKAGES[@]}" libgtest-dev python3-debian fonts-dejavu-core
  libbenchmark-dev ccache tmux asciinema python3 python3-pyte clang-14 libclang-rt-14-dev clang-format clang-tidy-22 "${PACKAGING_TOOLS[@]}")
