#!/usr/bin/env bash
# What clock.exe costs under Wine while it just shows the time, beside its floor: bare-direct2d,
# a window of the clock's default size that redraws a line with Direct2D every 500 ms and does
# nothing else (bench/BareDirect2D.cpp, built in bench/ of the Windows build). Each run starts
# the clock, then the floor, one after the other in the same Wine prefix on a display of their
# own, lets each settle and samples it over the measured seconds. For each it prints the CPU time
# of the Wine process (all its threads, from /proc/PID/task/*/schedstat, in nanoseconds) and of
# its main thread alone, which runs the program's own code while Wine's Direct3D thread draws,
# its wake-ups (voluntary and involuntary context switches), and the CPU time of the Wine server
# and the X server over the same seconds; then the medians of the runs, the clock's ÷ the
# floor's, and the machine's load average at the end.
# With --server-calls it runs each program once with WINEDEBUG=+server instead and prints the
# Wine server requests its main thread made over the measured seconds, per tick (500 ms).
# Usage: bench/idle-wine.sh [--server-calls] PATH-TO-CLOCK.EXE [SECONDS [RUNS [SETTLE-SECONDS]]]
#        (60 s, 3 runs, 10 s by default; the floor is taken from bench/ beside clock.exe)
set -euo pipefail

server_calls=false
if [[ ${1:-} == --server-calls ]]; then
  server_calls=true
  shift
fi
clock_exe=$(realpath "$1")
floor_exe=$(dirname "$clock_exe")/bench/bare-direct2d.exe
[[ -e $floor_exe ]] || { echo "idle-wine.sh: no $floor_exe; build it first" >&2; exit 1; }
seconds=${2:-60}
runs=${3:-3}
settle=${4:-10}
here=$(cd "$(dirname "$0")" && pwd)
e2e=$here/../tests/e2e
# shellcheck source=SCRIPTDIR/../tests/e2e/desktop.sh
source "$e2e/desktop.sh"

session_start 1280x1024 nowm
session_tmpdir
# shellcheck source=SCRIPTDIR/../tests/e2e/wine-prefix.sh
source "$e2e/wine-prefix.sh"
wine_prefix_start
registry add 'HKCU\Software\Wine' /v Version /d win7

# Scheduler nanoseconds of every thread of a process.
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{t += $1} END {printf "%.0f", t}'; }
# Scheduler nanoseconds of a process's main thread.
main_ns() { cut -d' ' -f1 "/proc/$1/task/$1/schedstat"; }
# Voluntary plus involuntary context switches of every thread.
switches() {
  cat /proc/"$1"/task/*/status 2>/dev/null | awk '/^(voluntary|nonvoluntary)_ctxt_switches/ {n += $2} END {print n}'
}
# Wine runs as nobody when the script runs as root (wine-prefix.sh).
if ((EUID == 0)); then wine_user=nobody; else wine_user=$(id -un); fi
# The process whose command line names this very copy of a program.
program_process() {
  local pid
  for pid in $(pgrep -u "$wine_user" . 2>/dev/null); do
    if tr '\0' ' ' 2>/dev/null <"/proc/$pid/cmdline" | grep -qF "$1"; then
      echo "$pid"
      return 0
    fi
  done
  return 1
}
# The Wine server of this script's prefix.
wineserver_process() {
  local pid
  for pid in $(pgrep -u "$wine_user" "^wineserver" 2>/dev/null); do
    if tr '\0' '\n' 2>/dev/null <"/proc/$pid/environ" | grep -qxF "WINEPREFIX=$SESSION_TMP/prefix"; then
      echo "$pid"
      return 0
    fi
  done
  return 1
}
median() { sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
# A visible window titled exactly $1, in CLOCK_WIN as close_clock takes it.
window_titled() {
  CLOCK_WIN=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1)
  [[ -n $CLOCK_WIN ]]
}
declare -A titles=([clock]=時計 [floor]=bare-direct2d)
declare -A executables=([clock]=$clock_exe [floor]=$floor_exe)

# start NAME DIR: copies the program into DIR, starts it and waits for its window.
start() {
  local name=$1 dir=$2
  wine_user_dir "$dir"
  cp "${executables[$name]}" "$dir/$name.exe"
  wine_env wine "$dir/$name.exe" >"$dir/wine.log" 2>&1 &
  CLOCK_PID=$!
  session_defer "session_stop_pid $CLOCK_PID"
  session_wait 60 window_titled "${titles[$name]}" ||
    { echo "idle-wine.sh: no window of $name.exe" >&2; exit 1; }
}

# The Wine server's trace names the calling thread by its Windows id, in hex: the main thread
# is the one whose init_first_thread names the process's Linux id. A tick is a WM_TIMER (0113)
# that get_message hands that thread.
count_server_calls() {
  local name=$1 dir=$SESSION_TMP/calls-$1 process from to
  start "$name" "$dir"
  sleep "$settle"
  process=$(program_process "$dir/$name.exe") ||
    { echo "idle-wine.sh: no process runs $name.exe" >&2; exit 1; }
  from=$(wc -c <"$trace")
  sleep "$seconds"
  to=$(wc -c <"$trace")
  close_clock
  LC_ALL=C awk -v from="$from" -v to="$to" -v process="$process" -v name="$name" '
    { offset += length($0) + 1 }
    $2 ~ /^init_first_thread\(/ && $0 ~ ("unix_pid=" process ",") { main = $1 }
    offset <= from || offset > to || $1 != main { next }
    # A request is "TID: name( ... )"; its reply is "TID: name() = ...".
    $2 ~ /^[a-z_]+\($/ { request = $2; sub(/\($/, "", request); n[request]++; total++ }
    $2 == "get_message()" && / msg=00000113,/ { ticks++ }
    END {
      if (ticks == 0) { print name ": no tick in the trace"; exit 1 }
      printf "%s: %.2f server requests a tick from its main thread (%d ticks)\n", name, total / ticks, ticks
      for (r in n) printf "  %8.2f %s\n", n[r] / ticks, r | "sort -rn"
      close("sort -rn")
    }' "$trace"
}

if $server_calls; then
  # A server of the script's own that traces every request: the one wineboot left goes first.
  trace=$SESSION_TMP/server.trace
  wine_env wineserver -k || true
  wine_env wineserver -w
  wine_env wineserver -f -d1 2>"$trace" &
  session_defer "session_stop_pid $!"
  session_wait 30 wineserver_process >/dev/null
  count_server_calls clock
  count_server_calls floor
  echo "over ${seconds} s after ${settle} s settling"
  exit 0
fi

results=$SESSION_TMP/results
: >"$results"
printf '%-6s %-6s %14s %14s %9s %14s %12s\n' run program "process ns" "main ns" wake-ups \
  "wineserver ns" "Xvfb ns"
for ((run = 1; run <= runs; run++)); do
  for name in clock floor; do
    dir=$SESSION_TMP/run$run-$name
    start "$name" "$dir"
    sleep "$settle"
    process=$(program_process "$dir/$name.exe") ||
      { echo "idle-wine.sh: no process runs $name.exe" >&2; exit 1; }
    server=$(wineserver_process)
    c0=$(cpu_ns "$process") m0=$(main_ns "$process") w0=$(switches "$process")
    s0=$(cpu_ns "$server") x0=$(cpu_ns "$SESSION_XVFB_PID")
    sleep "$seconds"
    c1=$(cpu_ns "$process") m1=$(main_ns "$process") w1=$(switches "$process")
    s1=$(cpu_ns "$server") x1=$(cpu_ns "$SESSION_XVFB_PID")
    printf '%-6s %-6s %14d %14d %9d %14d %12d\n' "$run" "$name" $((c1 - c0)) $((m1 - m0)) \
      $((w1 - w0)) $((s1 - s0)) $((x1 - x0)) | tee -a "$results"
    close_clock
  done
done
column_median() { awk -v p="$1" -v c="$2" '$2 == p {print $c}' "$results" | median; }
for name in clock floor; do
  printf '%-6s %-6s %14s %14s %9s %14s %12s\n' median "$name" "$(column_median "$name" 3)" \
    "$(column_median "$name" 4)" "$(column_median "$name" 5)" "$(column_median "$name" 6)" \
    "$(column_median "$name" 7)"
done
ratio() { awk -v a="$(column_median clock "$1")" -v b="$(column_median floor "$1")" \
  'BEGIN {if (b > 0) printf "%.2f", a / b; else printf "-"}'; }
printf '%-13s %14s %14s %9s %14s %12s\n' "clock÷floor" "$(ratio 3)" "$(ratio 4)" "$(ratio 5)" \
  "$(ratio 6)" "$(ratio 7)"
echo "over ${seconds} s after ${settle} s settling; load average $(cut -d' ' -f1-3 /proc/loadavg)," \
  "$(nproc) cores"
