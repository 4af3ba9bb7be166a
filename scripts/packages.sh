# The Debian packages each command needs.
BUILD_PACKAGES=(build-essential cmake ninja-build pkg-config libncurses-dev ncurses-term console-data)
# Debian packages: CPack's DEB generator with dpkg-shlibdeps and the build
# flags, fakeroot, lintian, mandoc and man-db for the manual page, and
# desktop-file-validate for the desktop entry.
PACKAGING_TOOLS=(dpkg-dev fakeroot lintian mandoc man-db desktop-file-utils)
PACKAGING_PACKAGES=("${BUILD_PACKAGES[@]}" "${PACKAGING_TOOLS[@]}")
# Tests: GoogleTest, tmux for the end-to-end runs, clang with its fuzzer
# runtime, clang-format and clang-tidy for the lint checks, and the
# packaging tools that check the packages.
TEST_PACKAGES=("${BUILD_PACKAGES[@]}" libgtest-dev tmux python3 clang libclang-rt-14-dev clang-format clang-tidy
  "${PACKAGING_TOOLS[@]}")
