# The Debian packages each command needs.
BUILD_PACKAGES=(build-essential cmake ninja-build pkg-config libncurses-dev ncurses-term)
TEST_PACKAGES=("${BUILD_PACKAGES[@]}" libgtest-dev tmux)
