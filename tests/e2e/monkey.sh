#!/usr/bin/env bash
# A monkey at the keyboard of the built veln in tmux: random keys, control
# keys, escape sequences, garbage bytes and resizes for a bounded time.
# Whenever veln ends it must have ended with one of its exit codes and left
# the terminal's mode as it found it; then it is started again. At the end
# the running veln must still answer: Ctrl-\ ends it with exit code 255.
#
#   monkey.sh PATH-TO-VELN [SECONDS] [SEED]
set -u
export LC_ALL=C.UTF-8

VELN=$(readlink -f "$1")
SECONDS_TO_RUN=${2:-20}
RANDOM=${3:-2026}
source "$(dirname "$0")/tmux.sh"
tmux_setup monkey

fail() {
  echo "FAIL (monkey): $*" >&2
  echo "--- last keys ---" >&2
  tail -n 20 "$WORK/keys.log" >&2
  echo "--- pane ---" >&2
  "${TMUX_CMD[@]}" capture-pane -p -t "$PANE" >&2 2>/dev/null
  exit 1
}

# The pane runs veln again and again, noting each run's exit code and the
# terminal's mode before and after it.
cat > "$WORK/wrapper" <<WRAPPER
run=0
while :; do
  run=\$((run + 1))
  stty -g > $WORK/before.\$run
  env TERM=$TERM_TYPE '$VELN'
  echo \$? > $WORK/code.\$run
  stty -g > $WORK/after.\$run
  [ -e $WORK/stop ] && exec sleep 600
done
WRAPPER
"${TMUX_CMD[@]}" new-session -d -s "$PANE" -x 80 -y 25 "bash $WORK/wrapper" || fail "tmux did not start"

keys=(a b n N y Y 1 2 7 9 0 26 27 '$1A' ' ' Enter Enter Enter Escape BSpace Tab Up Down Left Right Home End
      PageUp PageDown IC DC F1 F5 F10 F12 C-a C-c C-d C-f C-g C-s C-y C-z M-x)
raw=('1b5b41' '1b4f50' '1b5b317e' '1b5b357e' '1b5b5b41' '1b5b3b3b3b' '1b' '1b1b' 'c3a9' 'e282ac' 'ff' 'c0af'
     '1b5d303b' '9b41' '00' '7f' '1b5b3230307e' '1b5b4d' 'f09f9880')

log_key() { echo "$*" >> "$WORK/keys.log"; }

# Checks every run that has ended so far.
check_runs() {
  local code_file run code
  for code_file in "$WORK"/code.*; do
    [ -e "$code_file" ] || continue
    run=${code_file##*.}
    [ -e "$WORK/checked.$run" ] && continue
    for _ in 1 2 3 4 5 6 7 8 9 10; do [ -s "$WORK/after.$run" ] && break; sleep 0.05; done
    code=$(cat "$code_file")
    case $code in
      0|255) ;;
      *) fail "run $run ended with exit code $code" ;;
    esac
    cmp -s "$WORK/before.$run" "$WORK/after.$run" || fail "run $run left the terminal's mode changed"
    touch "$WORK/checked.$run"
  done
}

end=$((SECONDS + SECONDS_TO_RUN))
sent=0
while [ $SECONDS -lt $end ]; do
  choice=$((RANDOM % 20))
  if [ $choice -lt 14 ]; then
    key=${keys[RANDOM % ${#keys[@]}]}
    log_key "key $key"
    "${TMUX_CMD[@]}" send-keys -t "$PANE" -- "$key"
  elif [ $choice -lt 18 ]; then
    bytes=${raw[RANDOM % ${#raw[@]}]}
    log_key "hex $bytes"
    "${TMUX_CMD[@]}" send-keys -t "$PANE" -H $(echo "$bytes" | sed 's/../& /g')
  else
    columns=$((40 + RANDOM % 81))
    rows=$((10 + RANDOM % 31))
    log_key "resize ${columns}x$rows"
    "${TMUX_CMD[@]}" resize-window -t "$PANE" -x "$columns" -y "$rows" 2>/dev/null
  fi
  sent=$((sent + 1))
  sleep 0.0$((RANDOM % 5))
  check_runs
done

# Still alive and still listening: a break ends the running veln.
touch "$WORK/stop"
"${TMUX_CMD[@]}" resize-window -t "$PANE" -x 80 -y 25 2>/dev/null
sleep 0.5
check_runs
runs=$(ls "$WORK"/before.* | wc -l)
log_key "key C-\\"
"${TMUX_CMD[@]}" send-keys -t "$PANE" 'C-\'
for _ in $(seq 1 100); do [ -s "$WORK/after.$runs" ] && break; sleep 0.1; done
[ -s "$WORK/code.$runs" ] || fail "veln did not answer Ctrl-\\ after the monkey"
[ "$(cat "$WORK/code.$runs")" = 255 ] || [ "$(cat "$WORK/code.$runs")" = 0 ] || fail "last run ended with $(cat "$WORK/code.$runs")"
check_runs
echo "monkey: $sent actions over $SECONDS_TO_RUN s, $runs runs of veln, all ended cleanly"
