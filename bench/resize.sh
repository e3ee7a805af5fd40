#!/usr/bin/env bash
# What a step of a resize drag costs the clock and its X server, next to xclock taken through
# the same steps in the same run. Each program runs alone on its own Xvfb display without a
# window manager, both it and its server under callgrind; once they settle, its window is made
# larger step by step and then smaller again, each step waiting until the program has drawn it
# and both have gone back to sleep. It prints the instructions each executes per step (the
# ticks of the steps' seconds included) and the seconds the steps took.
# Usage: bench/resize.sh PATH-TO-CLOCK [STEPS [FROM [BY]]]
#   STEPS steps (40 by default), half of them growing and half shrinking, from a FROM × FROM
#   window (400) by BY pixels each way a step (8). With PROFILES=FOLDER, callgrind's profiles
#   of the steps are kept there, for callgrind_annotate.
set -euo pipefail

clock_binary=$(realpath "$1")
steps=${2:-40}
from=${3:-400}
by=${4:-8}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=SCRIPTDIR/../tests/e2e/session.sh
source "$here/../tests/e2e/session.sh"
session_tmpdir
# Under valgrind, on a loaded machine, a start takes minutes.
export SESSION_XVFB_SECONDS=600

profiles=${PROFILES:-$SESSION_TMP}
mkdir -p "$profiles"
callgrind=(valgrind --tool=callgrind --callgrind-out-file="$profiles/callgrind.%p" --dump-instr=no)

# instructions PID: what it has executed since it was last zeroed; its counts start again.
instructions() {
  callgrind_control --dump "$1" >/dev/null 2>&1
  local dumps=("$profiles"/callgrind."$1".*)
  awk '/^(summary|totals):/ {n = $2} END {print n}' "$(printf '%s\n' "${dumps[@]}" | sort -V | tail -1)"
}
cpu_ns() { awk '{print $1}' /proc/"$1"/schedstat; }

# drawn PID CPU-BEFORE SERVER: the program has worked since the step and both it and its
# server sleep again, waiting for input.
drawn() {
  (($(cpu_ns "$1") > $2)) && session_settled "$3" "$1" "$3"
}

mkdir -p "$SESSION_TMP/clock"
cp "$clock_binary" "$SESSION_TMP/clock/clock"
printf '[Form]\r\nX=0\r\nY=0\r\nW=%s\r\nH=%s\r\n' "$from" "$from" >"$SESSION_TMP/clock/clock.ini"

declare -A client server seconds
for name in clock xclock; do
  SESSION_XVFB_WRAPPER="${callgrind[*]}" SESSION_XVFB_ARGS=-wr session_xvfb 1280x1024
  server[$name]=$SESSION_XVFB_PID
  if [[ $name == clock ]]; then
    command=("$SESSION_TMP/clock/clock")
  else
    command=(xclock -analog -update 1 -geometry "${from}x${from}+0+0")
  fi
  DISPLAY=$SESSION_DISPLAY "${callgrind[@]}" "${command[@]}" >/dev/null 2>&1 &
  client[$name]=$!
  session_defer "session_stop_pid ${client[$name]}"
  session_wait 600 bash -c "DISPLAY=$SESSION_DISPLAY xdotool search --onlyvisible --name . >/dev/null"
  window=$(DISPLAY=$SESSION_DISPLAY xdotool search --onlyvisible --name . | head -1)
  sleep 5
  session_settled "${server[$name]}" "${client[$name]}" "${server[$name]}"
  instructions "${client[$name]}" >/dev/null
  instructions "${server[$name]}" >/dev/null
  start=$SECONDS
  for ((step = 1; step <= steps; step++)); do
    if ((step <= steps / 2)); then size=$((from + step * by)); else size=$((from + (steps - step) * by)); fi
    before=$(cpu_ns "${client[$name]}")
    DISPLAY=$SESSION_DISPLAY xdotool windowsize "$window" "$size" "$size"
    session_wait 120 drawn "${client[$name]}" "$before" "${server[$name]}" ||
      { echo "resize.sh: $name did not draw step $step" >&2; exit 1; }
  done
  seconds[$name]=$((SECONDS - start))
  client[$name instructions]=$(instructions "${client[$name]}")
  server[$name instructions]=$(instructions "${server[$name]}")
  session_stop_pid "${client[$name]}"
  session_stop_pid "${server[$name]}"
done

per_step() { awk -v n="$1" -v s="$steps" 'BEGIN {printf "%.3f", n / s / 1e6}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {if (b > 0) printf "%.2f", a / b; else print "-"}'; }
echo "A resize drag from ${from} x ${from}, $steps steps of $by pixels, millions of instructions a step:"
printf '  %-10s %10s %10s %8s\n' "" clock xclock ÷xclock
printf '  %-10s %10s %10s %8s\n' client "$(per_step "${client[clock instructions]}")" \
  "$(per_step "${client[xclock instructions]}")" \
  "$(ratio "${client[clock instructions]}" "${client[xclock instructions]}")"
printf '  %-10s %10s %10s %8s\n' "X server" "$(per_step "${server[clock instructions]}")" \
  "$(per_step "${server[xclock instructions]}")" \
  "$(ratio "${server[clock instructions]}" "${server[xclock instructions]}")"
printf '  %-10s %10s %10s\n' seconds "${seconds[clock]}" "${seconds[xclock]}"
