#!/usr/bin/env bash
# What the clock costs while it just shows the time, next to xclock doing the same:
# the clock and `xclock -analog -update 1` run side by side, each alone on its own Xvfb
# display without a window manager, at their default size and with a 2000 × 2000 face.
# For each it prints the CPU time of the client and of its X server over the measured
# seconds (from /proc/PID/stat), the peak resident memory (VmHWM) and the time from start
# to the first painted frame, with the ratio clock ÷ xclock.
# Usage: bench/idle.sh PATH-TO-CLOCK [SECONDS]   (60 seconds by default)
set -euo pipefail

clock_binary=$(realpath "$1")
seconds=${2:-60}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=SCRIPTDIR/../tests/e2e/session.sh
source "$here/../tests/e2e/session.sh"
session_tmpdir

ticks=$(getconf CLK_TCK)

# Starts a program on $DISPLAY and prints "MILLISECONDS PID" once the face's centre (X, Y)
# is painted: no longer the white of the root window, which also stays the colour of
# xclock's window until it draws. Then it stays to reap the program.
# It reads the screen through Xlib itself, since a screenshot tool would take longer than
# what it measures.
cat >"$SESSION_TMP/first_frame.py" <<'EOF'
import ctypes, subprocess, sys, time

x, y = int(sys.argv[1]), int(sys.argv[2])
command = sys.argv[3:]
xlib = ctypes.CDLL("libX11.so.6")
xlib.XOpenDisplay.restype = ctypes.c_void_p
xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
xlib.XDefaultRootWindow.restype = ctypes.c_ulong
xlib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
xlib.XGetImage.restype = ctypes.c_void_p
xlib.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                           ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
xlib.XGetPixel.restype = ctypes.c_ulong
xlib.XGetPixel.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
xlib.XDestroyImage.argtypes = [ctypes.c_void_p]
display = xlib.XOpenDisplay(None)
root = xlib.XDefaultRootWindow(display)
ALL_PLANES, Z_PIXMAP, R = 0xFFFFFFFF, 2, 1

def centre_painted():
    image = xlib.XGetImage(display, root, x - R, y - R, 2 * R + 1, 2 * R + 1, ALL_PLANES, Z_PIXMAP)
    try:
        return all((xlib.XGetPixel(image, i, j) & 0xFFFFFF) != 0xFFFFFF
                   for i in range(2 * R + 1) for j in range(2 * R + 1))
    finally:
        xlib.XDestroyImage(image)

start = time.monotonic()
program = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
while not centre_painted():
    if time.monotonic() - start > 20 or program.poll() is not None:
        sys.exit("no face appeared")
    time.sleep(0.002)
print(round((time.monotonic() - start) * 1000, 1), program.pid, flush=True)
program.wait()
EOF

cpu_ticks() { awk '{sub(/^.*\) /, ""); print $12 + $13}' "/proc/$1/stat"; }
# The scheduler's own count, in milliseconds, for all threads: finer than the ticks above.
cpu_ms() { awk '/^se.sum_exec_runtime/ {t += $NF} END {printf "%.3f", t}' /proc/"$1"/task/*/sched; }
ms() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.1f", b - a}'; }
secs() { awk -v t="$ticks" -v n="$1" 'BEGIN {printf "%.2f", n / t}'; }
hwm_kib() { awk '/^VmHWM/ {print $2}' "/proc/$1/status"; }

# launch X Y COMMAND...: starts the program on $SESSION_DISPLAY through first_frame.py and
# sets LAUNCHED_MS, LAUNCHED_PID and LAUNCHED_WATCHER (the script, which ends with it).
launch() {
  local x=$1 y=$2 result
  shift 2
  result=$(mktemp "$SESSION_TMP/first.XXXXXX")
  DISPLAY=$SESSION_DISPLAY python3 "$SESSION_TMP/first_frame.py" "$x" "$y" "$@" >"$result" &
  LAUNCHED_WATCHER=$!
  session_wait 30 test -s "$result" || { echo "idle.sh: $* showed no face" >&2; exit 1; }
  local out
  out=$(<"$result")
  LAUNCHED_MS=${out% *} LAUNCHED_PID=${out#* }
}

# Start-up time varies from run to run; the median of a few stands for it.
starts=5

# start SCREEN X Y COMMAND...: a display of its own; the program is started there a few
# times for its start-up time, then once more to be measured idle. Sets STARTED_PID,
# STARTED_SERVER and STARTED_FIRST (milliseconds to the first frame).
start() {
  local screen=$1 x=$2 y=$3 times=() i
  shift 3
  SESSION_XVFB_ARGS=-wr session_xvfb "$screen"
  for ((i = 0; i < starts; i++)); do
    launch "$x" "$y" "$@"
    times+=("$LAUNCHED_MS")
    kill "$LAUNCHED_PID"
    wait "$LAUNCHED_WATCHER" || true
  done
  launch "$x" "$y" "$@"
  session_defer "session_stop_pid $LAUNCHED_PID"
  local median
  median=$(printf '%s\n' "${times[@]}" | sort -n | sed -n "$((starts / 2 + 1))p")
  STARTED_PID=$LAUNCHED_PID STARTED_SERVER=$SESSION_XVFB_PID STARTED_FIRST=$median
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN {if (b > 0) printf "%.2f", a / b; else print "-"}'; }

row() { printf '  %-40s %10s %10s %8s\n' "$1" "$2" "$3" "$(ratio "$2" "$3")"; }

# measure LABEL: both programs are running; samples them over the same seconds.
measure() {
  local c0 cs0 x0 xs0 c1 cs1 x1 xs1 cm0 csm0 xm0 xsm0 cm1 csm1 xm1 xsm1
  c0=$(cpu_ticks "$clock_pid") cs0=$(cpu_ticks "$clock_server")
  x0=$(cpu_ticks "$xclock_pid") xs0=$(cpu_ticks "$xclock_server")
  cm0=$(cpu_ms "$clock_pid") csm0=$(cpu_ms "$clock_server")
  xm0=$(cpu_ms "$xclock_pid") xsm0=$(cpu_ms "$xclock_server")
  sleep "$seconds"
  c1=$(cpu_ticks "$clock_pid") cs1=$(cpu_ticks "$clock_server")
  x1=$(cpu_ticks "$xclock_pid") xs1=$(cpu_ticks "$xclock_server")
  cm1=$(cpu_ms "$clock_pid") csm1=$(cpu_ms "$clock_server")
  xm1=$(cpu_ms "$xclock_pid") xsm1=$(cpu_ms "$xclock_server")
  echo "$1, ${seconds} s:"
  printf '  %-40s %10s %10s %8s\n' "" clock xclock ratio
  row "client CPU (s)" "$(secs $((c1 - c0)))" "$(secs $((x1 - x0)))"
  row "X server CPU (s)" "$(secs $((cs1 - cs0)))" "$(secs $((xs1 - xs0)))"
  row "client CPU, scheduler (ms)" "$(ms "$cm0" "$cm1")" "$(ms "$xm0" "$xm1")"
  row "X server CPU, scheduler (ms)" "$(ms "$csm0" "$csm1")" "$(ms "$xsm0" "$xsm1")"
  row "client peak memory, VmHWM (KiB)" "$(hwm_kib "$clock_pid")" "$(hwm_kib "$xclock_pid")"
  row "X server peak memory, VmHWM (KiB)" "$(hwm_kib "$clock_server")" "$(hwm_kib "$xclock_server")"
  row "start to first frame, median of $starts (ms)" "$clock_first" "$xclock_first"
}

stop_both() {
  session_stop_pid "$clock_pid"
  session_stop_pid "$xclock_pid"
  session_stop_pid "$clock_server"
  session_stop_pid "$xclock_server"
}

# Default sizes: the clock's first run is 200 × 160 at the top-left corner; xclock's own
# default is 164 × 164 there.
mkdir -p "$SESSION_TMP/default" "$SESSION_TMP/large"
cp "$clock_binary" "$SESSION_TMP/default/clock"
# start_both SCREEN X Y CLOCK XCLOCK-X XCLOCK-Y [XCLOCK-OPTION...]: the two, each at its face centre.
start_both() {
  start "$1" "$2" "$3" "$4"
  clock_pid=$STARTED_PID clock_server=$STARTED_SERVER clock_first=$STARTED_FIRST
  start "$1" "$5" "$6" xclock -analog -update 1 "${@:7}"
  xclock_pid=$STARTED_PID xclock_server=$STARTED_SERVER xclock_first=$STARTED_FIRST
}

start_both 1280x1024 100 80 "$SESSION_TMP/default/clock" 82 82
measure "Default size"
stop_both

# Without a window manager the outer rectangle is the client area: a 2000 × 2000 face.
cp "$clock_binary" "$SESSION_TMP/large/clock"
printf '[Form]\r\nX=0\r\nY=0\r\nW=2000\r\nH=2000\r\n' >"$SESSION_TMP/large/clock.ini"
start_both 2100x2100 1000 1000 "$SESSION_TMP/large/clock" 1000 1000 -geometry 2000x2000+0+0
measure "2000 x 2000 face"
stop_both
