#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 the Veln developers
#
# SPDX-License-Identifier: MIT

# The cost of keeping the run while playing, in an 80x25 tmux pane: the
# CPU time veln takes over 10 s at the move prompt, with and without
# --record, and the bytes the record grows by with each of five turns
# against the computer. Prints the machine first.
#
#   bench/record_cost_bench.sh PATH-TO-VELN
set -u
veln=$(readlink -f "$1")
work=$(mktemp -d)
sock=veln-record-bench-$$
trap 'tmux -L "$sock" kill-server 2>/dev/null; rm -rf "$work"' EXIT
echo "machine: $(sed -n 's/^model name\s*: //p' /proc/cpuinfo | head -1), $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
screen() { tmux -L "$sock" capture-pane -p -t bench; }
wait_for() {
  local i
  for ((i = 0; i < 400; i++)); do screen | grep -qF -- "$1" && return 0; sleep 0.05; done
  echo "\"$1\" never appeared" >&2
  exit 1
}
run() {  # run ARGS...: veln in a fresh pane, up to Ann's first prompt
  tmux -L "$sock" kill-server 2>/dev/null
  tmux -L "$sock" -f /dev/null new-session -d -s bench -x 80 -y 25 "env TERM=xterm-256color $veln $*; sleep 600"
  wait_for "Enter the name of player,"
  tmux -L "$sock" send-keys -t bench Ann Enter
  sleep 0.3
  tmux -L "$sock" send-keys -t bench Enter
  wait_for "It's your turn, Ann."
  pid=$(pgrep -P "$(tmux -L "$sock" display -p -t bench '#{pane_pid}')" -x veln)
}
hz=$(getconf CLK_TCK)
for args in "" "--record $work/bench.vrec"; do
  run $args
  sleep 1
  before=$(ticks "$pid")
  sleep 10
  after=$(ticks "$pid")
  echo "at the prompt for 10 s${args:+, recording}: $(((after - before) * 1000 / hz)) ms of CPU"
done
size=$(stat -c %s "$work/bench.vrec")
for number in 1 2 3 4 5; do
  tmux -L "$sock" send-keys -t bench "$number" Enter
  sleep 3  # the sweep, the computer's half second and its call, or a Dummy!'s bells
  wait_for "It's your turn, Ann."
  now=$(stat -c %s "$work/bench.vrec")
  echo "turn $number (a Dummy! if the computer had called it): the record grew by $((now - size)) bytes"
  size=$now
done
