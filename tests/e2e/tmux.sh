# SPDX-FileCopyrightText: 2026 the Veln developers
#
# SPDX-License-Identifier: MIT

# The tmux set-up the end-to-end scripts in tmux share; source it, then call
# tmux_setup NAME. It gives each run its own tmux server (a socket named
# after NAME and the process, and its own configuration), a work folder
# removed at exit, the terminal type to run veln with (TERM_TYPE), the pane
# name (PANE) and the commands to reach it (TMUX_CMD, screen, colours, keys).
# The script defines fail MESSAGE.

tmux_setup() {
  command -v tmux >/dev/null || { echo "FAIL: tmux is not installed" >&2; exit 1; }
  WORK=$(mktemp -d)
  PANE=$1
  TMUX_CMD=(tmux -L "veln-$1-$$" -f "$WORK/tmux.conf")
  trap tmux_cleanup EXIT
  cat > "$WORK/tmux.conf" <<CONF
set -g status off
set -g default-size 80x25
set -g history-limit 100
CONF
  # A 256-colour terminal type inside tmux, whichever the machine has.
  TERM_TYPE=tmux-256color
  infocmp "$TERM_TYPE" >/dev/null 2>&1 || TERM_TYPE=screen-256color
}

tmux_cleanup() {
  "${TMUX_CMD[@]}" kill-server 2>/dev/null
  rm -rf "$WORK"
}

screen() { "${TMUX_CMD[@]}" capture-pane -p -t "$PANE"; }
colours() { "${TMUX_CMD[@]}" capture-pane -p -e -t "$PANE"; }
keys() { "${TMUX_CMD[@]}" send-keys -t "$PANE" "$@"; }
