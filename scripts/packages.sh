# The Debian packages each command needs. The window's and the page's fonts
# are the PC's ROM fonts of fonts-pc, rasterised by FreeType at build time.
BUILD_PACKAGES=(build-essential cmake ninja-build pkg-config libncurses-dev ncurses-term fonts-pc libfreetype-dev
  libpng-dev)
# The windowed game (./play.sh --window) builds on SDL2; the terminal game
# does not, so a player on a server installs no graphics libraries.
WINDOW_PACKAGES=(libsdl2-dev libx11-dev)
# Debian packages, the terminal game's and the windowed one's: CPack's DEB
# generator with dpkg-shlibdeps and the build flags, fakeroot, lintian,
# mandoc and man-db for the manual page, desktop-file-validate for the
# desktop entries and appstreamcli for the AppStream metainfo.
PACKAGING_TOOLS=(dpkg-dev fakeroot lintian mandoc man-db desktop-file-utils appstream)
PACKAGING_PACKAGES=("${BUILD_PACKAGES[@]}" "${WINDOW_PACKAGES[@]}" "${PACKAGING_TOOLS[@]}")
# The README's pictures: apngasm assembles the animated one, apngdis takes it
# apart again for the check that it still shows what the code draws.
PICTURE_PACKAGES=("${BUILD_PACKAGES[@]}" apngasm apngdis)
# The web page: Emscripten builds it (its tools run on node); Python serves it
# on localhost.
WEB_PACKAGES=("${BUILD_PACKAGES[@]}" emscripten nodejs python3)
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
# Tests: GoogleTest, python3-debian for the check of the packages' copyright
# file, an outline font (fonts-dejavu-core) that the font generator must
# refuse, ccache (the builds of a run share what they compiled with the runs
# before), a terminal emulator (python3-pyte) and tmux
# for the end-to-end runs, clang with the fuzzer
# runtime of its own version (the fuzz preset names clang++-14), clang-format
# and clang-tidy for the lint checks (clang-tidy 22, which skips the system
# headers as it matches, takes a third of 14's time), the packaging tools
# that check the packages, the pictures' tools, Google Benchmark for the
# benchmarks that are built beside the tests, and the web page's and the
# window's tools (the window benchmark's with them).
TEST_PACKAGES=("${PICTURE_PACKAGES[@]}" "${WEB_TEST_PACKAGES[@]}" "${WINDOW_BENCH_PACKAGES[@]}" libgtest-dev python3-debian fonts-dejavu-core
  libbenchmark-dev ccache tmux python3 python3-pyte clang-14 libclang-rt-14-dev clang-format clang-tidy-22 "${PACKAGING_TOOLS[@]}")
