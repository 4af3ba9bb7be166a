#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 the Veln developers
#
# SPDX-License-Identifier: MIT

# The built veln inside a real terminal multiplexer, where tmux's own
# terminal types, its key encoding, its rendering and its resizes are the
# point (the other end-to-end scenarios run on a pty, veln_e2e.py).
#
#   in_tmux.sh PATH-TO-VELN SCENARIO
#   in_tmux.sh --list
#
# Each scenario starts veln in a fresh tmux server, types with send-keys,
# reads the pane with capture-pane (text, and colours with -e), and checks
# the exit code and that `stty -g` is the same before and after.
set -u
# The pane and this script read and write UTF-8.
export LC_ALL=C.UTF-8

fail() {
  echo "FAIL ($SCENARIO): $*" >&2
  echo "--- pane ---" >&2
  "${TMUX_CMD[@]}" capture-pane -p -t "$PANE" >&2 2>/dev/null
  exit 1
}

# start TERM: runs veln in an 80x25 pane with TERM, noting the terminal's
# mode before and after and the exit code, and keeps the pane open after
# veln ends so its last screen can be read.
start() {
  cat > "$WORK/wrapper" <<WRAPPER
stty -g > $WORK/before
env TERM=$1 '$VELN'
echo \$? > $WORK/code
stty -g > $WORK/after
exec sleep 600
WRAPPER
  "${TMUX_CMD[@]}" new-session -d -s "$PANE" -x 80 -y 25 "bash $WORK/wrapper" || fail "tmux did not start"
}

# wait_for TEXT: until the pane shows TEXT (30 s at most).
wait_for() {
  local i
  for ((i = 0; i < 600; i++)); do
    screen | grep -qF -- "$1" && return 0
    sleep 0.05
  done
  fail "\"$1\" never appeared"
}

# expect_exit CODE: veln ended with CODE and left the terminal's mode as it found it.
expect_exit() {
  local i
  for ((i = 0; i < 600; i++)); do
    [[ -s $WORK/code && -s $WORK/after ]] && break
    sleep 0.05
  done
  [[ -s $WORK/code ]] || fail "veln did not end within 30 s"
  [[ $(cat "$WORK/code") == "$1" ]] || fail "exit code $(cat "$WORK/code"), expected $1"
  cmp -s "$WORK/before" "$WORK/after" || fail "stty -g differs: $(cat "$WORK/before") / $(cat "$WORK/after")"
}

# play TERM: the title in tmux's own rendering, names typed as tmux sends
# keys, a resize through tmux and back, and Ctrl-\ as tmux encodes it.
play() {
  start "$1"
  wait_for "Veln - Vers 1.0"
  wait_for "Enter the name of player,"
  screen | grep -qF "┌──┬──┬──┐" || fail "box characters are not drawn as lines"
  keys "Ann" Enter
  wait_for "      Ann"
  keys Enter
  wait_for "It's your turn, Ann."
  "${TMUX_CMD[@]}" resize-window -t "$PANE" -x 60 -y 20
  wait_for "this one is 60x20"
  "${TMUX_CMD[@]}" resize-window -t "$PANE" -x 80 -y 25
  wait_for "Pemal Software Services"
  wait_for "It's your turn, Ann."
  # shellcheck disable=SC1003 # tmux's name of Ctrl-\
  keys 'C-\'
  expect_exit 255
}

scenario_in_tmux() {
  # tmux's own terminal type, 256 colours: yellow "Veln" as tmux renders it.
  play "$TERM_TYPE"
  colours | head -1 | grep -qF $'\e[38;5;227mVeln' || fail "Veln is not yellow"
}

scenario_in_tmux_as_screen() {
  # The type tmux has long been run as, with eight colours only.
  play screen
  colours | grep -qF $'\e[38;5;' && fail "256 colours sent to a terminal of eight"
  true
}

# --list prints the scenarios, one a line: the functions named scenario_NAME.
if [[ ${1:-} == --list ]]; then
  declare -F | sed -n 's/^declare -f scenario_//p'
  exit 0
fi
if [[ $# != 2 ]] || ! declare -F "scenario_$2" >/dev/null; then
  echo "usage: in_tmux.sh PATH-TO-VELN SCENARIO, or --list for the scenarios" >&2
  exit 2
fi
VELN=$(readlink -f "$1")
SCENARIO=$2
source "$(dirname "$0")/tmux.sh"
tmux_setup e2e
"scenario_$SCENARIO"
echo "ok: $SCENARIO"
