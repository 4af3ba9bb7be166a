#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 the Veln developers
#
# SPDX-License-Identifier: MIT

# End-to-end tests of the run's record with the built veln in 80x25 tmux
# panes: kept with --record, played again with --replay in a fresh
# terminal, played on with --continue, refused when it is no run, and its
# exports.
#
#   record_e2e.sh PATH-TO-VELN PATH-TO-VELN-EXPORT SCENARIO
#   record_e2e.sh --list
set -u
export LC_ALL=C.UTF-8

fail() {
  echo "FAIL ($SCENARIO): $*" >&2
  echo "--- veln $(cat "$WORK/args" 2>/dev/null); its standard error:" >&2
  cat "$WORK/err" >&2 2>/dev/null
  # The records made, for a look at what went wrong.
  local kept=${VELN_TEST_KEEP:-/tmp}/record-e2e-$SCENARIO-$$
  mkdir -p "$kept" && cp "$WORK"/*.vrec "$kept"/ 2>/dev/null && echo "--- the records are in $kept" >&2
  echo "--- pane ---" >&2
  "${TMUX_CMD[@]}" capture-pane -p -t "$PANE" >&2 2>/dev/null
  exit 1
}

# start ARGS...: veln ARGS in a fresh pane (a fresh tmux session); its exit
# code goes to $WORK/code, the terminal's mode before and after to
# $WORK/before and $WORK/after, its standard error to $WORK/err.
start() {
  "${TMUX_CMD[@]}" kill-session -t "$PANE" 2>/dev/null
  rm -f "$WORK/code" "$WORK/after" "$WORK/err"
  printf '%q ' "$@" > "$WORK/args"
  cat > "$WORK/wrapper" <<WRAPPER
stty -g > $WORK/before
env TERM=$TERM_TYPE '$VELN' $(cat "$WORK/args") 2> $WORK/err
echo \$? > $WORK/code
stty -g > $WORK/after
exec sleep 600
WRAPPER
  "${TMUX_CMD[@]}" new-session -d -s "$PANE" -x 80 -y 25 "bash $WORK/wrapper" || fail "tmux did not start"
}

wait_for() {
  local text=$1 limit=${2:-10} i
  for ((i = 0; i < limit * 20; i++)); do
    screen | grep -qF -- "$text" && return 0
    sleep 0.05
  done
  fail "\"$text\" never appeared"
}

# expect_exit CODE [SECONDS]: veln ended with CODE and left the terminal's mode as it found it.
expect_exit() {
  local expected=$1 limit=${2:-10} i
  for ((i = 0; i < limit * 20; i++)); do
    [[ -s $WORK/code && -s $WORK/after ]] && break
    sleep 0.05
  done
  [[ -s $WORK/code ]] || fail "veln did not end within ${limit}s"
  [[ $(cat "$WORK/code") == "$expected" ]] || fail "exit code $(cat "$WORK/code"), expected $expected; $(cat "$WORK/err")"
  cmp -s "$WORK/before" "$WORK/after" || fail "stty -g differs: $(cat "$WORK/before") / $(cat "$WORK/after")"
}

# The pane's text with trailing blanks dropped.
shown() { screen | sed 's/ *$//'; }

veln_pid() { pgrep -P "$("${TMUX_CMD[@]}" display -p -t "$PANE" '#{pane_pid}')" -x veln; }

# turn N: Ann calls N, or the next number up that the computer has not
# called yet, and the computer has answered when her prompt is back.
turn() {
  local number=$1 i
  for ((; number <= 27; number++)); do
    keys "$number"
    sleep 0.2
    keys Enter
    for ((i = 0; i < 200; i++)); do
      screen | grep -qF "It's your turn, ☺Computer☺." && break 2
      screen | grep -qF "Dummy!" && break
      sleep 0.05
    done
    wait_for "It's your turn, Ann. Which number do you choose?" 5
    while screen | grep -qF "Dummy!"; do sleep 0.05; done
  done
  wait_for "It's your turn, ☺Computer☺."
  wait_for "It's your turn, Ann." 10
}

names() {
  wait_for "Enter the name of player,"
  keys "Ann" Enter
  sleep 0.3
  keys Enter
  wait_for "It's your turn, Ann."
}

# Three turns against the computer, then Ctrl-\, kept in $WORK/three.vrec;
# the last screen in $WORK/recorded.
record_three_turns() {
  start --record "$WORK/three.vrec"
  names
  turn 7
  turn 13
  turn 21
  keys 'C-\'
  expect_exit 255
  wait_for "User break 255: User break"
  shown > "$WORK/recorded"
}

scenario_record_and_replay() {
  record_three_turns
  [[ $(head -1 "$WORK/three.vrec") == "veln-record 1" ]] || fail "no record's first line"
  start --replay "$WORK/three.vrec"
  wait_for "It's your turn, Ann."
  expect_exit 255 40
  shown > "$WORK/replayed"
  diff "$WORK/recorded" "$WORK/replayed" >&2 || fail "the replay ends on another screen"
  # Headless, the record ends on the same screen; asciinema's cat of its cast does too.
  "$EXPORT" screen "$WORK/three.vrec" > "$WORK/headless" || fail "veln-export screen failed"
  diff "$WORK/recorded" "$WORK/headless" >&2 || fail "the headless replay ends on another screen"
  "$EXPORT" cast "$WORK/three.vrec" "$WORK/three.cast" || fail "veln-export cast failed"
  "${TMUX_CMD[@]}" kill-session -t "$PANE"
  "${TMUX_CMD[@]}" new-session -d -s "$PANE" -x 80 -y 25 "asciinema cat $WORK/three.cast; exec sleep 600"
  wait_for "User break 255: User break"
  shown > "$WORK/cast"
  diff "$WORK/recorded" "$WORK/cast" >&2 || fail "asciinema cat ends on another screen"
  "$EXPORT" apng "$WORK/three.vrec" "$WORK/three.png" || fail "veln-export apng failed"
  [[ $(head -c 8 "$WORK/three.png" | od -An -tx1 | tr -d ' \n') == 89504e470d0a1a0a ]] || fail "no PNG"
  grep -qa acTL "$WORK/three.png" || fail "the PNG is not animated"
}

# Keys during a replay: Space pauses it, Ctrl-\ stops it as it stands. Ann
# thinks for 3 s before her call, so the pause comes before it.
scenario_replay_keys() {
  start --record "$WORK/slow.vrec"
  names
  sleep 3
  turn 7
  keys 'C-\'
  expect_exit 255
  start --replay "$WORK/slow.vrec"
  wait_for "It's your turn, Ann."
  keys Space
  sleep 0.3
  shown > "$WORK/paused"
  grep -qF "choose? 7" "$WORK/paused" && fail "Ann's 7 came before the pause"
  sleep 4  # the run would have gone on, Ann's call and the computer's
  shown | diff "$WORK/paused" - >&2 || fail "the paused replay went on"
  keys Space
  wait_for "choose? 7" 10
  keys 'C-\'
  expect_exit 255
  shown | grep -qF "User break 255" && fail "the stopped replay went on to the run's end"
  return 0
}

# Refused records: one line naming the file and the line, exit code 2, and
# the terminal as it was found, nothing drawn on it.
scenario_refused() {
  record_three_turns
  local record=$WORK/three.vrec
  : > "$WORK/empty.vrec"
  head -c "$(($(wc -c < "$record") - 3))" "$record" > "$WORK/truncated.vrec"
  sed '6s/^\([0-9]*\) .*/\1 -1503/' "$record" > "$WORK/damaged.vrec"
  sed '6s/^\([0-9]*\) .*/\1 t1e.1b/' "$record" > "$WORK/escape.vrec"
  printf 'veln-record 9\nadapter colour\ncomputer random\nclock 0\n' > "$WORK/newer.vrec"
  local lines
  lines=$(wc -l < "$record")
  local -A expected=(
    [empty]="empty.vrec: an empty file, no record"
    [truncated]="truncated.vrec:$((lines)): truncated: the last line is cut off"
    [damaged]="damaged.vrec:6: the clock runs backwards (-1503)"
    [escape]="escape.vrec:6: typed text holding a control character (t1e.1b)"
    [newer]="newer.vrec:1: made by a newer Veln (format version 9; this one reads version 1)"
  )
  local name
  for name in empty truncated damaged escape newer; do
    start --replay "$WORK/$name.vrec"
    expect_exit 2
    [[ $(wc -l < "$WORK/err") == 1 ]] || fail "$name: not one line: $(cat "$WORK/err")"
    grep -qF "veln: $WORK/${expected[$name]}" "$WORK/err" || fail "$name: $(cat "$WORK/err")"
    [[ -z $(shown | tr -d '\n') ]] || fail "$name: the terminal was drawn on"
  done
}

# veln killed in the middle of a recorded run: the record replays up to its
# last stroke, and --continue plays on from there, the record growing.
scenario_killed_and_continued() {
  start --record "$WORK/killed.vrec"
  names
  turn 7
  turn 13
  keys 2
  wait_for "choose? 2"
  shown | sed -n '1,23p' > "$WORK/at_kill"
  kill -KILL "$(veln_pid)"
  start --replay "$WORK/killed.vrec"
  wait_for "choose? 2" 20
  expect_exit 255 20
  grep -qF "the record stops here" "$WORK/err" || fail "no note of the record's end: $(cat "$WORK/err")"
  start --continue "$WORK/killed.vrec"
  wait_for "choose? 2" 5
  shown | sed -n '1,23p' | diff "$WORK/at_kill" - >&2 || fail "the continued run does not start where it was killed"
  keys BSpace
  wait_for "choose?" 2
  turn 5
  keys 'C-\'
  expect_exit 255
  shown > "$WORK/continued"
  start --replay "$WORK/killed.vrec"
  expect_exit 255 40
  shown | diff "$WORK/continued" - >&2 || fail "the grown record's replay ends on another screen"
}

# A record made in this terminal, replayed by veln-window ($VELN_WINDOW) on
# a desktop of its own (tests/window/record_window.py); the window tests run it.
scenario_window_replay() {
  record_three_turns
  python3 "$(dirname "$0")/../window/record_window.py" "$VELN_WINDOW" "$EXPORT" "$WORK/three.vrec" \
    || fail "the window's replay"
}

if [[ ${1:-} == --list ]]; then
  declare -F | sed -n 's/^declare -f scenario_//p' | grep -v '^window_'
  exit 0
fi
if [[ $# != 3 ]] || ! declare -F "scenario_$3" >/dev/null; then
  echo "usage: record_e2e.sh PATH-TO-VELN PATH-TO-VELN-EXPORT SCENARIO, or --list for the scenarios" >&2
  exit 2
fi
VELN=$(readlink -f "$1")
EXPORT=$(readlink -f "$2")
SCENARIO=$3
source "$(dirname "$0")/tmux.sh"
tmux_setup record
"scenario_$SCENARIO"
echo "ok: $SCENARIO"
