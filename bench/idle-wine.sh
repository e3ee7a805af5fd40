#!/usr/bin/env bash
# What clock.exe costs under Wine while it just shows the time: the program at its default
# size on a display of its own, left to settle, then sampled over the measured seconds. For
# each run it prints the CPU time of the Wine process running clock.exe (all its threads,
# from /proc/PID/task/*/schedstat, in nanoseconds) and of its main thread alone, which runs
# the program's own code while Wine's Direct3D thread draws, its wake-ups (voluntary and involuntary
# context switches), and the CPU time of the Wine server and the X server over the same
# seconds; then the median of the runs, and the machine's load average at the end.
# Usage: bench/idle-wine.sh PATH-TO-CLOCK.EXE [SECONDS [RUNS [SETTLE-SECONDS]]]
#        (60 s, 3 runs, 10 s by default)
set -euo pipefail

clock_exe=$(realpath "$1")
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
# The process whose command line names this very copy of clock.exe.
clock_process() {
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

results=$SESSION_TMP/results
: >"$results"
printf '%-6s %14s %14s %9s %14s %12s\n' run "clock.exe ns" "main ns" wake-ups "wineserver ns" "Xvfb ns"
for ((run = 1; run <= runs; run++)); do
  dir=$SESSION_TMP/run$run
  wine_user_dir "$dir"
  cp "$clock_exe" "$dir/clock.exe"
  wine_env wine "$dir/clock.exe" >"$dir/wine.log" 2>&1 &
  CLOCK_PID=$!
  session_defer "session_stop_pid $CLOCK_PID"
  session_wait 60 find_window || { echo "idle-wine.sh: no window of clock.exe" >&2; exit 1; }
  sleep "$settle"
  process=$(clock_process "$dir/clock.exe") || { echo "idle-wine.sh: no process runs clock.exe" >&2; exit 1; }
  server=$(wineserver_process)
  c0=$(cpu_ns "$process") m0=$(main_ns "$process") w0=$(switches "$process") s0=$(cpu_ns "$server") x0=$(cpu_ns "$SESSION_XVFB_PID")
  sleep "$seconds"
  c1=$(cpu_ns "$process") m1=$(main_ns "$process") w1=$(switches "$process") s1=$(cpu_ns "$server") x1=$(cpu_ns "$SESSION_XVFB_PID")
  printf '%-6s %14d %14d %9d %14d %12d\n' "$run" $((c1 - c0)) $((m1 - m0)) $((w1 - w0)) $((s1 - s0)) $((x1 - x0)) |
    tee -a "$results"
  close_clock
done
column_median() { awk -v c="$1" '{print $c}' "$results" | median; }
printf '%-6s %14s %14s %9s %14s %12s\n' median "$(column_median 2)" "$(column_median 3)" "$(column_median 4)" \
  "$(column_median 5)" "$(column_median 6)"
echo "over ${seconds} s after ${settle} s settling; load average $(cut -d' ' -f1-3 /proc/loadavg)," \
  "$(nproc) cores"
