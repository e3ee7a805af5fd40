#!/usr/bin/env bash
# The Linux program over a long run, on a private Xvfb display with openbox:
#  1. twenty real seconds around a full minute, wall clock at real speed: what each tick
#     copied to the window (CLOCK_TRACE_PAINT=1). Goal: nothing on a tick that shows the
#     same second as the one before; otherwise only the hands that moved.
#  2. HOURS (10) simulated hours in HOURS × 6 real seconds: libfaketime runs the wall clock
#     and CLOCK_MONOTONIC, which the timer uses, 600 times as fast. Prints resident memory
#     from start to end (goal: no growth), how regularly the face went on, and the CPU time.
# Usage: bench/soak.sh PATH-TO-CLOCK [HOURS]
set -euo pipefail

clock_binary=$(realpath "$1")
hours=${2:-10}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../tests/e2e/session.sh
source "$here/../tests/e2e/session.sh"
session_start 1280x1024
session_tmpdir
faketime_library=$(compgen -G '/usr/lib/*/faketime/libfaketime.so.1' | head -1)
ticks=$(getconf CLK_TCK)

# run_clock DIR VARIABLE=VALUE...: the program in DIR, its trace in DIR/trace. Sets CLOCK_PID.
run_clock() {
  local dir=$1
  shift
  mkdir -p "$dir"
  cp "$clock_binary" "$dir/clock"
  printf '[Form]\r\nX=0\r\nY=0\r\nW=300\r\nH=300\r\n' >"$dir/clock.ini"
  env CLOCK_TRACE_PAINT=1 LD_PRELOAD="$faketime_library" "$@" "$dir/clock" 2>"$dir/trace" &
  CLOCK_PID=$!
  session_defer "session_stop_pid $CLOCK_PID"
  session_wait 10 grep -q '^paint' "$dir/trace" || { echo "soak.sh: the clock showed no face" >&2; exit 1; }
}

close_clock() {
  local window
  window=$(xdotool search --all --pid "$CLOCK_PID" --name '^時計$' | head -1)
  wmctrl -ic "$window"
  session_wait 10 sh -c "! kill -0 $CLOCK_PID 2>/dev/null" || { echo "soak.sh: the clock did not close" >&2; exit 1; }
  wait "$CLOCK_PID" || { echo "soak.sh: the clock ended with status $?" >&2; exit 1; }
}

rss_kib() { awk '/^VmRSS/ {print $2}' "/proc/$1/status"; }
cpu_s() { awk -v t="$ticks" '{sub(/^.*\) /, ""); printf "%.1f", ($12 + $13) / t}' "/proc/$1/stat"; }

# --- 1. each tick, at real speed ---------------------------------------------------------------

dir=$SESSION_TMP/ticks
run_clock "$dir" FAKETIME="@2024-03-10 10:08:50" FAKETIME_DONT_FAKE_MONOTONIC=1
sleep 20
close_clock
echo "Each tick at real speed, 10:08:50 on for 20 s (two ticks a second; a tick that paints"
echo "nothing leaves no line; rectangles are L,T,WxH of the client area inside openbox's frame;"
echo "at start-up the face is painted and copied, then copied again for the Expose that follows):"
awk '
  $1 != "paint" { next }
  {
    second = substr($2, 1, 8); rects = NF - 2; area = 0
    for (i = 3; i <= NF; i++) { split($i, p, /[,x]/); area += p[3] * p[4] }
    if (lines++ == 0) startUp = second
    if (second == startUp) kind = "start-up: the whole face"
    else {
      kind = rects == 1 ? "second hand" : "second, minute and hour hands"
      if (second == last) same++
      paints++; total += area; if (area > most) most = area
    }
    last = second
    printf "  %s  %-30s %d rectangle%s, %6d pixels:", $2, kind, rects, rects == 1 ? " " : "s", area
    for (i = 3; i <= NF; i++) printf " %s", $i
    printf "\n"
  }
  END {
    printf "  after start-up, %d paints in 20 s of about 40 ticks; paints within a second already shown: %d;\n", paints, same
    printf "  at most %d and on average %d pixels a paint\n", most, total / paints
  }' "$dir/trace"

# --- 2. hours at 600 times the speed -----------------------------------------------------------

dir=$SESSION_TMP/soak
real_seconds=$((hours * 6))
run_clock "$dir" FAKETIME="@2024-03-10 08:00:00 x600"
start_rss=$(rss_kib "$CLOCK_PID")
samples=("$start_rss")
for ((i = 1; i <= 10; i++)); do
  sleep "$(awk -v s="$real_seconds" 'BEGIN {print s / 10}')"
  samples+=("$(rss_kib "$CLOCK_PID")")
done
end_rss=$(rss_kib "$CLOCK_PID")
hwm=$(awk '/^VmHWM/ {print $2}' "/proc/$CLOCK_PID/status")
cpu=$(cpu_s "$CLOCK_PID")
close_clock
echo
echo "$hours simulated hours in $real_seconds real seconds (wall clock and CLOCK_MONOTONIC x600):"
echo "  resident memory (KiB) at start, at each tenth, at the end: ${samples[*]}"
echo "  resident memory: $start_rss KiB at start, $end_rss KiB at the end ($((end_rss - start_rss)) KiB), peak $hwm KiB"
echo "  CPU time of the clock: $cpu s (a 500 ms wait is 0.83 real ms at x600, which poll's whole"
echo "  milliseconds under libfaketime make 0 ms: the loop spins; at x400 it would sleep 1 ms)"
awk '
  function seconds(t, p) { split(t, p, ":"); return p[1] * 3600 + p[2] * 60 + p[3] }
  $1 != "paint" { next }
  {
    t = seconds($2)
    if (n > 0) {
      while (t < previous) t += 86400
      if (t - previous > widest) widest = t - previous
    } else first = t
    previous = t; n++
    if (NF - 2 > 1) multi++
  }
  END {
    span = previous - first
    printf "  simulated span from the first paint to the last: %.2f h; %d paints, one per %.2f simulated s\n", span / 3600, n, span / n
    printf "  largest gap between paints: %.1f simulated s\n", widest
    printf "  paints with more than one rectangle (minute and hour hands moved too): %d, one per %.1f simulated min\n", multi, span / 60 / multi
  }' "$dir/trace"
check_file() { cmp -s "$dir/clock.ini" <(printf '[Form]\r\nX=0\r\nY=0\r\nW=300\r\nH=300\r\n'); }
if check_file; then echo "  the placement file holds the same placement after the run"; else
  echo "  the placement file changed: $(tr '\r\n' ' ;' <"$dir/clock.ini")"; fi
