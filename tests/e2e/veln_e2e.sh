#!/usr/bin/env bash
# End-to-end tests of the built veln in an 80x25 tmux pane.
#
#   veln_e2e.sh PATH-TO-VELN SCENARIO
#   veln_e2e.sh --list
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

# start [COLUMNS ROWS [ENV...]]: runs veln in the pane, with the arguments
# in VELN_ARGS. The wrapper runs it
# as a shell with job control does (so a stop is a real stop: it notes the
# terminal's mode, clears the screen and continues veln with fg), and keeps
# the pane open after veln ends so its last screen can be read.
start() {
  local columns=${1:-80} rows=${2:-25}
  shift 2 2>/dev/null
  cat > "$WORK/wrapper" <<WRAPPER
set -m
stty -g > $WORK/before
env TERM=$TERM_TYPE $* '$VELN' ${VELN_ARGS:-}
code=\$?
while [ \$code = 148 ]; do
  stty -g > $WORK/stopped
  printf '\033[H\033[2J'
  fg > /dev/null
  code=\$?
done
echo \$code > $WORK/code
stty -g > $WORK/after
printf '%s' '${AFTER:-}'  # a shell prompt, where a scenario wants one
exec sleep 600
WRAPPER
  "${TMUX_CMD[@]}" new-session -d -s "$PANE" -x "$columns" -y "$rows" "bash $WORK/wrapper" \
    || fail "tmux did not start"
}

row() { screen | sed -n "${1}p"; }

# wait_for TEXT [SECONDS]: until the pane shows TEXT.
wait_for() {
  local text=$1 limit=${2:-10} i
  for ((i = 0; i < limit * 20; i++)); do
    screen | grep -qF -- "$text" && return 0
    sleep 0.05
  done
  fail "\"$text\" never appeared"
}

veln_pid() {
  local shell_pid
  shell_pid=$("${TMUX_CMD[@]}" display -p -t "$PANE" '#{pane_pid}')
  pgrep -P "$shell_pid" -x veln
}

# expect_exit CODE [SECONDS]: veln ended with CODE and left the terminal's mode as it found it.
expect_exit() {
  local expected=$1 limit=${2:-10} i
  for ((i = 0; i < limit * 20; i++)); do
    [[ -s $WORK/code && -s $WORK/after ]] && break
    sleep 0.05
  done
  [[ -s $WORK/code ]] || fail "veln did not end within ${limit}s"
  local code
  code=$(cat "$WORK/code")
  [[ $code == "$expected" ]] || fail "exit code $code, expected $expected"
  cmp -s "$WORK/before" "$WORK/after" || fail "stty -g differs: $(cat "$WORK/before") / $(cat "$WORK/after")"
}

enter_names() {  # one player against the computer, up to the first move prompt
  wait_for "Enter the name of player,"
  keys "Ann" Enter
  sleep 0.3
  keys Enter
  wait_for "It's your turn, Ann."
}

scenario_title_and_popup() {
  AFTER='shell$ '
  start
  wait_for "Veln - Vers 1.0"
  row 1 | grep -qF "Pemal Software Services" || fail "title row: $(row 1)"
  wait_for "Enter the name of player,"
  wait_for "Hit enter after last name is entered."
  # Yellow "Veln" and brown "-" in the CGA colours' nearest xterm entries.
  colours | head -1 | grep -qF $'\e[38;5;227mVeln' || fail "Veln is not yellow"
  colours | head -1 | grep -qF $'\e[38;5;130m-' || fail "the dash is not brown"
  screen | grep -qF "┌──┬──┬──┐" || fail "box characters are not drawn as lines"
  keys Escape
  expect_exit 0
  # Below the program's last line, where the shell's prompt goes, the
  # terminal's own colours are back: no black around the prompt.
  wait_for 'shell$'
  colours | grep -F 'shell$' | grep -qF $'\e[48;5;16m' && fail "black left around the prompt"
}

scenario_ctrl_c_in_name() {
  start
  wait_for "Enter the name of player,"
  keys "An"
  sleep 0.2
  keys C-c
  expect_exit 0
  # Row 25 of the program's screen, now above the shell's line.
  row 24 | grep -qxF "Program terminated by user" || fail "row 24: $(row 24)"
}

scenario_alt_enter_in_name() {
  # Alt+Enter (ESC CR) is a key of its own that the name field ignores,
  # not Esc, which would end the program, and then Enter.
  start
  wait_for "Enter the name of player,"
  keys "An" M-Enter "n" Enter
  sleep 0.3
  keys Enter
  wait_for "It's your turn, Ann."
  keys 'C-\'
  expect_exit 255
}

scenario_cursor_style_at_exit() {
  # The cursor style the game sets is taken back to the user's own
  # (DECSCUSR 0, the terminal's default), not to a steady block.
  start
  wait_for "Enter the name of player,"
  "${TMUX_CMD[@]}" pipe-pane -O -t "$PANE" "cat > $WORK/output"
  keys "A" Escape
  expect_exit 0
  sleep 0.2
  styles=$(grep -aoE $'\e\\[[0-9]* q' "$WORK/output" | cat -v | tr '\n' ' ')
  [[ $styles == *'^[[0 q ' ]] || fail "the cursor styles sent while ending are not followed by ESC[0 q: $styles"
  [[ $styles != *'^[[2 q'* ]] || fail "a steady block was set: $styles"
}

scenario_ctrl_break() {
  start
  enter_names
  keys 'C-\'
  expect_exit 255
  wait_for "User break 255: User break"
}

# A break sent from outside ends the program as Ctrl-Break does.
break_from_outside() {
  start
  enter_names
  kill -"$1" "$(veln_pid)"
  expect_exit 255
  wait_for "User break 255: User break"
}
scenario_sigterm() { break_from_outside TERM; }
scenario_sigint() { break_from_outside INT; }
scenario_sigquit() { break_from_outside QUIT; }

scenario_sigsegv() {
  # A crash still puts the terminal's mode back.
  start
  enter_names
  kill -SEGV "$(veln_pid)"
  expect_exit 139
}

scenario_sighup() {
  # A hangup signal with the terminal still there is someone asking veln
  # to end: it ends as after SIGTERM, its report on the screen. (The
  # terminal really going away is gone_at_winner_hangup and gone_mid_sweep.)
  start
  enter_names
  kill -HUP "$(veln_pid)"
  expect_exit 255
  wait_for "User break 255: User break"
}

scenario_dummy_and_paint() {
  start
  enter_names
  keys "0" Enter
  wait_for "Dummy!" 2
  sleep 1
  row 24 | grep -qF "Dummy!" && fail "Dummy! was not erased after the bells"
  # A number on board 1's first cell, painted in player 1's blue on light grey.
  number=$(row 4 | sed -E 's/^.{6}(..).*/\1/' | tr -d ' ')
  keys "$number" Enter
  wait_for "It's your turn, ☺Computer☺."
  colours | sed -n 4p | grep -qE $'\e\\[38;5;19m(\e\\[48;5;248m)? ?'"$number" \
    || fail "board 1's cell $number is not painted blue on grey: $(colours | sed -n 4p | cat -v)"
  keys 'C-\'
  expect_exit 255
}

scenario_strong_computer() {
  # The computer that looks ahead calls as the random one does: a free
  # number echoed after its prompt, then Ann's turn again.
  VELN_ARGS=--strong-computer start
  enter_names
  keys "1" Enter
  wait_for "It's your turn, ☺Computer☺."
  local pick i
  for ((i = 0; i < 100; i++)); do
    pick=$(row 23 | sed -nE 's/.*Which number do you choose\? +([0-9]+) *$/\1/p')
    [[ -n $pick ]] && break
    sleep 0.05
  done
  [[ -n $pick && $pick -ge 2 && $pick -le 26 ]] || fail "the computer's call: '$(row 23)'"
  wait_for "It's your turn, Ann."
  keys 'C-\'
  expect_exit 255
}

scenario_play_to_n() {
  start
  wait_for "Enter the name of player,"
  keys "Ann" Enter
  sleep 0.3
  keys "Bob" Enter
  sleep 0.3
  keys Enter
  wait_for "It's your turn, Ann."
  # Ann and Bob call 1, 2, 3, ... in turn; after each call the other's prompt comes.
  players=(Ann Bob)
  for number in $(seq 1 27); do
    keys "$number" Enter
    next=${players[number % 2]}
    for ((i = 0; i < 200; i++)); do
      pane=$(screen)
      grep -qF "The winner is" <<<"$pane" && break 2
      sed -n 23p <<<"$pane" | grep -qE "It's your turn, $next\. Which number do you choose\?$" && break
      sleep 0.05
    done
  done
  wait_for "The winner is"
  # The winner's name blinks: drawn, then not, then drawn again.
  shown=0 hidden=0
  for ((i = 0; i < 30; i++)); do
    if row 23 | grep -qE "The winner is +[^ !]"; then shown=1; else hidden=1; fi
    sleep 0.05
  done
  ((shown && hidden)) || fail "the winner's name does not blink"
  keys Space
  wait_for "Play again (same players)?"
  keys n
  expect_exit 0
  [[ -z $(screen | tr -d ' \n') ]] || fail "the screen is not blank after N"
}

scenario_small_terminal() {
  start 60 20
  wait_for "needs a terminal of at least 80x25"
  wait_for "this one is 60x20"
  "${TMUX_CMD[@]}" resize-window -t "$PANE" -x 80 -y 25
  wait_for "Pemal Software Services"
  wait_for "Enter the name of player,"
  keys "Ann"
  "${TMUX_CMD[@]}" resize-window -t "$PANE" -x 100 -y 22
  wait_for "this one is 100x22"
  keys "e"
  "${TMUX_CMD[@]}" resize-window -t "$PANE" -x 90 -y 30
  wait_for "Anne"
  wait_for "Pemal Software Services"
  keys Escape
  expect_exit 0
}

scenario_small_terminal_holds() {
  # While the notice is shown the game stands still: a reply typed blind
  # waits in the keyboard buffer, and its marking sweep (1.6 s) starts
  # only once the window is large enough again.
  start
  enter_names
  "${TMUX_CMD[@]}" resize-window -t "$PANE" -x 60 -y 20
  wait_for "this one is 60x20"
  keys "7" Enter
  sleep 3
  "${TMUX_CMD[@]}" resize-window -t "$PANE" -x 80 -y 25
  shown=$(date +%s%N)
  wait_for "Which number do you choose? 7"
  wait_for "It's your turn, ☺Computer☺."
  took=$((($(date +%s%N) - shown) / 1000000))
  ((took >= 1000)) || fail "the computer's turn came ${took} ms after the notice went: the sweep ran under it"
  keys 'C-\'
  expect_exit 255
}

scenario_suspend_and_continue() {
  start
  enter_names
  kill -TSTP "$(veln_pid)"
  for ((i = 0; i < 100; i++)); do
    [[ -s $WORK/stopped ]] && break
    sleep 0.05
  done
  [[ -s $WORK/stopped ]] || fail "veln did not stop"
  cmp -s "$WORK/before" "$WORK/stopped" || fail "the terminal mode was not restored while stopped"
  # The wrapper cleared the screen and continued veln: it draws it all again.
  wait_for "Pemal Software Services"
  wait_for "It's your turn, Ann."
  keys "5"
  wait_for "choose? 5"
  keys 'C-\'
  expect_exit 255
}

# painted_without_colour ENV PAINTED: without colours a painted cell still
# shows whose it is, player 1's with the attributes PAINTED: reverse and
# underlined, or only underlined in the monochrome adapter's own look that
# VELN_MONOCHROME asks for.
painted_without_colour() {
  local painted=$2
  start 80 25 "$1"
  wait_for "Veln - Vers 1.0"
  wait_for "Enter the name of player,"
  colours | grep -qF $'\e[38;5;' && fail "colours were sent"
  enter_names
  cell=$(row 4 | sed -E 's/^.{6}(..).*/\1/')  # a one-digit number is painted with the blank before it
  keys "${cell// /}" Enter
  wait_for "It's your turn, ☺Computer☺." 10
  colours | sed -n 4p | grep -qF "$painted$cell" || fail "board 1's cell $cell: $(colours | sed -n 4p | cat -v)"
  keys 'C-\'
  expect_exit 255
}
scenario_no_colour() { painted_without_colour NO_COLOR=1 $'\e[4;7m'; }
scenario_monochrome_adapter() { painted_without_colour VELN_MONOCHROME=1 $'\e[4m'; }

scenario_narrow_locale() {
  # Without UTF-8 the boxes come out in the terminal's line-drawing set
  # (tmux keeps them as shift-out and the VT100 letters).
  start 80 25 LC_ALL=C LANG=C
  wait_for "Veln - Vers 1.0"
  colours | sed -n 3p | grep -qF $'\x0elqqwqqwqqk' || fail "no line drawing: $(colours | sed -n 3p | cat -v)"
  # The computer's small faces have a stand-in that no letter runs into.
  enter_names
  screen | grep -qF "@Computer@" || fail "the computer's name: $(screen | grep -F Computer)"
  keys 'C-\'
  expect_exit 255
}

scenario_unknown_term() {
  start 80 25 TERM=no-such-terminal
  wait_for "Veln - Vers 1.0"
  keys Escape
  expect_exit 0
  wait_for "is unknown to terminfo"
  notes=$("${TMUX_CMD[@]}" capture-pane -p -S -100 -t "$PANE" | grep -c "is unknown to terminfo")
  [[ $notes == 1 ]] || fail "the note was printed $notes times"
}

# serial_console ENV...: serial consoles' terminal types (in ENV): their
# entries carry padding ("$<5>"), which asks for a pause and must never
# reach the screen.
serial_console() {
  start 80 25 "$@"
  wait_for "Enter the name of player,"
  keys "Ann"
  wait_for "Ann"
  screen | grep -qF '$<' && fail "padding reached the screen"
  cursor=$("${TMUX_CMD[@]}" display -p -t "$PANE" '#{cursor_x},#{cursor_y}')
  [[ $cursor == 21,6 ]] || fail "the cursor is at $cursor, not right after the name at 21,6"
  keys Escape
  expect_exit 0
  screen | grep -qE '[0-9]>' && fail "padding left on the screen after the end"
}
scenario_vt100() { serial_console TERM=vt100 LC_ALL=C LANG=C; }
scenario_vt220() { serial_console TERM=vt220 LC_ALL=C LANG=C; }
scenario_vt220_utf8() { serial_console TERM=vt220; }

scenario_dumb() {
  # A terminal that cannot move its cursor is refused before anything is drawn.
  start 80 25 TERM=dumb
  expect_exit 2
  wait_for "cannot move the cursor"
}

scenario_not_a_terminal() {
  "$VELN" < /dev/null > "$WORK/out" 2> "$WORK/err"
  code=$?
  [[ $code != 0 ]] || fail "exit code 0 without a terminal"
  grep -qF "must be a terminal" "$WORK/err" || fail "no message: $(cat "$WORK/err")"
  [[ ! -s $WORK/out ]] || fail "wrote to a standard output that is no terminal"
}

# --list prints the scenarios, one a line: the functions named scenario_NAME.
if [[ ${1:-} == --list ]]; then
  declare -F | sed -n 's/^declare -f scenario_//p'
  exit 0
fi
if [[ $# != 2 ]] || ! declare -F "scenario_$2" >/dev/null; then
  echo "usage: veln_e2e.sh PATH-TO-VELN SCENARIO, or --list for the scenarios" >&2
  exit 2
fi
VELN=$(readlink -f "$1")
SCENARIO=$2
source "$(dirname "$0")/tmux.sh"
tmux_setup e2e
"scenario_$SCENARIO"
echo "ok: $SCENARIO"
