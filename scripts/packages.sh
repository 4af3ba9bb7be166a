# The Debian packages each command needs.
BUILD_PACKAGES=(build-essential cmake ninja-build pkg-config libncurses-dev ncurses-term console-data)
# Tests: GoogleTest, tmux for the end-to-end runs, clang with its fuzzer
# runtime, clang-format and clang-tidy for the lint checks.
TEST_PACKAGES=("${BUILD_PACKAGES[@]}" libgtest-dev tmux python3 clang libclang-rt-14-dev clang-format clang-tidy)
