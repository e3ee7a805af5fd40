#!/usr/bin/env bash
# What the clock costs while it just shows the time, next to xclock doing the same:
# the clock and `xclock -analog -update 1` run side by side, each alone on its own Xvfb
# display without a window manager, at their default size and with a 2000 × 2000 face.
# Each run starts both afresh, lets them settle, then samples them over the same seconds:
# CPU time of the client and of its X server as the scheduler counts it
# (/proc/PID/task/*/schedstat, nanoseconds), wake-ups (voluntary and involuntary context
# switches, and the voluntary ones alone), resident memory (VmRSS, VmHWM) and proportional
# memory (Pss, from smaps_rollup) of both, and the time from start to the first painted
# frame. It prints the
# median of the runs for each program, the ratio clock ÷ xclock of the medians and the
# ratio of each run. Figures only: the machine's other load shows in them.
# With --instructions, the four processes of each size (both programs and both servers) run
# under callgrind instead, and it prints the instructions each executes per minute after
# settling: figures that no other load on the machine changes.
# Usage: bench/idle.sh PATH-TO-CLOCK [SECONDS [RUNS]]   (60 seconds, 3 runs by default)
#        bench/idle.sh --instructions PATH-TO-CLOCK [SECONDS]
set -euo pipefail

mode=time
if [[ ${1:-} == --instructions ]]; then
  mode=instructions
  shift
fi
clock_binary=$(realpath "$1")
seconds=${2:-60}
runs=${3:-3}
# Start-up work (fonts, the first paints, the window's mapping) is over by then.
settle=5
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=SCRIPTDIR/../tests/e2e/session.sh
source "$here/../tests/e2e/session.sh"
session_tmpdir

# Starts a program on $DISPLAY and prints "MILLISECONDS PID" once the face's centre (X, Y)
# is painted: no longer the white of the root window, which also stays the colour of
# xclock's window until it draws. Then it stays to reap the program.
# It reads the screen through Xlib itself, since a screenshot tool would take longer than
# what it measures.
cat >"$SESSION_TMP/first_frame.py" <<'EOF'
import ctypes, os, subprocess, sys, time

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
limit = float(os.environ.get("FIRST_FRAME_SECONDS", "20"))
while not centre_painted():
    if time.monotonic() - start > limit or program.poll() is not None:
        sys.exit("no face appeared")
    time.sleep(0.002)
print(round((time.monotonic() - start) * 1000, 1), program.pid, flush=True)
program.wait()
EOF

# Figures of a running process from /proc, summed over its threads where they are per thread.
# %d would stop at 2^31 ns: a server past 2.1 s of CPU would seem to spend nothing.
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{t += $1} END {printf "%.0f", t}'; }
# context_switches PID voluntary|nonvoluntary: the first are the program's own waits, the
# others preemptions, which grow with the machine's other load.
context_switches() {
  cat /proc/"$1"/task/*/status 2>/dev/null |
    awk -v kind="$2_ctxt_switches:" '$1 == kind {n += $2} END {printf "%d", n}'
}
wakeups() { echo $(($(context_switches "$1" voluntary) + $(context_switches "$1" nonvoluntary))); }
status_kib() { awk -v key="$2:" '$1 == key {print $2}' "/proc/$1/status"; }
pss_kib() { awk '$1 == "Pss:" {print $2}' "/proc/$1/smaps_rollup"; }

# launch X Y COMMAND...: starts the program on $SESSION_DISPLAY through first_frame.py and
# sets LAUNCHED_MS, LAUNCHED_PID and LAUNCHED_WATCHER (the script, which ends with it).
launch() {
  local x=$1 y=$2 result
  shift 2
  result=$(mktemp "$SESSION_TMP/first.XXXXXX")
  DISPLAY=$SESSION_DISPLAY python3 "$SESSION_TMP/first_frame.py" "$x" "$y" "$@" >"$result" &
  LAUNCHED_WATCHER=$!
  session_wait "${FIRST_FRAME_SECONDS:-30}" test -s "$result" || { echo "idle.sh: $* showed no face" >&2; exit 1; }
  local out
  out=$(<"$result")
  LAUNCHED_MS=${out% *} LAUNCHED_PID=${out#* }
}

# Start-up time varies from start to start; the median of a few stands for it in a run.
starts=5

median() { sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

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
  STARTED_PID=$LAUNCHED_PID STARTED_SERVER=$SESSION_XVFB_PID
  STARTED_FIRST=$(printf '%s\n' "${times[@]}" | median)
}

# start_both SCREEN X Y CLOCK XCLOCK-X XCLOCK-Y [XCLOCK-OPTION...]: the two, each at its face centre.
start_both() {
  start "$1" "$2" "$3" "$4"
  clock_pid=$STARTED_PID clock_server=$STARTED_SERVER clock_first=$STARTED_FIRST
  start "$1" "$5" "$6" xclock -analog -update 1 "${@:7}"
  xclock_pid=$STARTED_PID xclock_server=$STARTED_SERVER xclock_first=$STARTED_FIRST
}

stop_both() {
  session_stop_pid "$clock_pid"
  session_stop_pid "$xclock_pid"
  session_stop_pid "$clock_server"
  session_stop_pid "$xclock_server"
}

ms() { awk -v ns="$1" 'BEGIN {printf "%.3f", ns / 1e6}'; }
per_wakeup_us() { awk -v ns="$1" -v n="$2" 'BEGIN {if (n > 0) printf "%.1f", ns / n / 1e3; else print 0}'; }
figure() { printf '%s\t%s\t%s\n' "$1" "$2" "$3"; }

# sample: both programs are running; prints "FIGURE<TAB>CLOCK<TAB>XCLOCK" lines for the
# same measured seconds.
sample() {
  local pid
  local -A cpu0 wake0 own0 cpu wake own
  sleep "$settle"
  for pid in "$clock_pid" "$clock_server" "$xclock_pid" "$xclock_server"; do
    cpu0[$pid]=$(cpu_ns "$pid") wake0[$pid]=$(wakeups "$pid") own0[$pid]=$(context_switches "$pid" voluntary)
  done
  sleep "$seconds"
  for pid in "$clock_pid" "$clock_server" "$xclock_pid" "$xclock_server"; do
    cpu[$pid]=$(($(cpu_ns "$pid") - cpu0[$pid])) wake[$pid]=$(($(wakeups "$pid") - wake0[$pid]))
    own[$pid]=$(($(context_switches "$pid" voluntary) - own0[$pid]))
  done
  figure "client CPU (ms)" "$(ms "${cpu[$clock_pid]}")" "$(ms "${cpu[$xclock_pid]}")"
  figure "X server CPU (ms)" "$(ms "${cpu[$clock_server]}")" "$(ms "${cpu[$xclock_server]}")"
  figure "client + X server CPU (ms)" "$(ms $((cpu[$clock_pid] + cpu[$clock_server])))" \
    "$(ms $((cpu[$xclock_pid] + cpu[$xclock_server])))"
  figure "client wake-ups" "${wake[$clock_pid]}" "${wake[$xclock_pid]}"
  figure "client wake-ups, voluntary" "${own[$clock_pid]}" "${own[$xclock_pid]}"
  figure "X server wake-ups" "${wake[$clock_server]}" "${wake[$xclock_server]}"
  figure "X server wake-ups, voluntary" "${own[$clock_server]}" "${own[$xclock_server]}"
  figure "client CPU per wake-up (us)" "$(per_wakeup_us "${cpu[$clock_pid]}" "${wake[$clock_pid]}")" \
    "$(per_wakeup_us "${cpu[$xclock_pid]}" "${wake[$xclock_pid]}")"
  local key
  for key in VmRSS VmHWM; do
    figure "client $key (KiB)" "$(status_kib "$clock_pid" $key)" "$(status_kib "$xclock_pid" $key)"
  done
  figure "client Pss (KiB)" "$(pss_kib "$clock_pid")" "$(pss_kib "$xclock_pid")"
  for key in VmRSS VmHWM; do
    figure "X server $key (KiB)" "$(status_kib "$clock_server" $key)" "$(status_kib "$xclock_server" $key)"
  done
  figure "X server Pss (KiB)" "$(pss_kib "$clock_server")" "$(pss_kib "$xclock_server")"
  figure "start to first frame, median of $starts (ms)" "$clock_first" "$xclock_first"
}

# report LABEL FILE: per figure, the medians over the runs, their ratio and each run's ratio.
report() {
  echo "$1, $runs runs of ${seconds} s after ${settle} s to settle (medians):"
  printf '  %-44s %12s %12s %8s   %s\n' "" clock xclock ratio "ratio per run"
  local figure clock xclock per_run
  while IFS= read -r figure; do
    clock=$(awk -F'\t' -v f="$figure" '$2 == f {print $3}' "$2" | median)
    xclock=$(awk -F'\t' -v f="$figure" '$2 == f {print $4}' "$2" | median)
    per_run=$(awk -F'\t' -v f="$figure" '$2 == f {printf "%s ", ($4 > 0) ? sprintf("%.2f", $3 / $4) : "-"}' "$2")
    printf '  %-44s %12s %12s %8s   %s\n' "$figure" "$clock" "$xclock" \
      "$(awk -v a="$clock" -v b="$xclock" 'BEGIN {if (b > 0) printf "%.2f", a / b; else print "-"}')" "$per_run"
  done < <(awk -F'\t' '!seen[$2]++ {print $2}' "$2")
}

# Default sizes: the clock's first run is 200 × 160 at the top-left corner; xclock's own
# default is 164 × 164 there. Without a window manager the outer rectangle is the client
# area, so the large placement file gives a 2000 × 2000 face.
mkdir -p "$SESSION_TMP/default" "$SESSION_TMP/large"
cp "$clock_binary" "$SESSION_TMP/default/clock"
cp "$clock_binary" "$SESSION_TMP/large/clock"
printf '[Form]\r\nX=0\r\nY=0\r\nW=2000\r\nH=2000\r\n' >"$SESSION_TMP/large/clock.ini"

# --- instructions -----------------------------------------------------------------------------

callgrind=(valgrind --tool=callgrind --callgrind-out-file="$SESSION_TMP/callgrind.%p" --dump-instr=no)

# instructions PID: what it has executed since it was last zeroed; its counts start again.
instructions() {
  callgrind_control --dump "$1" >/dev/null 2>&1
  local dumps=("$SESSION_TMP"/callgrind."$1".*)
  awk '/^(summary|totals):/ {n = $2} END {print n}' "$(ls -t "${dumps[@]}" | head -1)"
}
per_minute() { awk -v n="$1" -v s="$seconds" 'BEGIN {printf "%.2f", n * 60 / s / 1e6}'; }

# count_instructions LABEL SCREEN X Y CLOCK XCLOCK-X XCLOCK-Y [XCLOCK-OPTION...]
count_instructions() {
  local label=$1 screen=$2 x=$3 y=$4 clock=$5 xx=$6 xy=$7 pid
  shift 7
  local -A process
  export FIRST_FRAME_SECONDS=180
  SESSION_XVFB_WRAPPER="${callgrind[*]}" SESSION_XVFB_ARGS=-wr session_xvfb "$screen"
  process[clock server]=$SESSION_XVFB_PID
  launch "$x" "$y" "${callgrind[@]}" "$clock"
  process[clock]=$LAUNCHED_PID
  session_defer "session_stop_pid $LAUNCHED_PID"
  SESSION_XVFB_WRAPPER="${callgrind[*]}" SESSION_XVFB_ARGS=-wr session_xvfb "$screen"
  process[xclock server]=$SESSION_XVFB_PID
  launch "$xx" "$xy" "${callgrind[@]}" xclock -analog -update 1 "$@"
  process[xclock]=$LAUNCHED_PID
  session_defer "session_stop_pid $LAUNCHED_PID"
  sleep $((settle * 4))
  for pid in "${process[@]}"; do callgrind_control --zero "$pid" >/dev/null 2>&1; done
  sleep "$seconds"
  echo "$label: millions of instructions per minute, after $((settle * 4)) s to settle, over ${seconds} s:"
  printf '  %-12s %12s %12s %8s
' "" clock xclock ratio
  local side clock_n xclock_n
  for side in "" " server"; do
    clock_n=$(instructions "${process[clock$side]}")
    xclock_n=$(instructions "${process[xclock$side]}")
    printf '  %-12s %12s %12s %8s\n' "${side:+X}${side:-client}" "$(per_minute "$clock_n")" \
      "$(per_minute "$xclock_n")" "$(awk -v a="$clock_n" -v b="$xclock_n" 'BEGIN {printf "%.2f", a / b}')"
  done
  for pid in "${process[@]}"; do session_stop_pid "$pid"; done
}

if [[ $mode == instructions ]]; then
  count_instructions "Default size" 1280x1024 100 80 "$SESSION_TMP/default/clock" 82 82
  count_instructions "2000 x 2000 face" 2100x2100 1000 1000 "$SESSION_TMP/large/clock" 1000 1000 \
    -geometry 2000x2000+0+0
  exit 0
fi

for ((run = 1; run <= runs; run++)); do
  echo "idle.sh: run $run of $runs, default size" >&2
  start_both 1280x1024 100 80 "$SESSION_TMP/default/clock" 82 82
  sample | sed "s/^/$run\t/" >>"$SESSION_TMP/default.figures"
  stop_both
  echo "idle.sh: run $run of $runs, 2000 x 2000" >&2
  start_both 2100x2100 1000 1000 "$SESSION_TMP/large/clock" 1000 1000 -geometry 2000x2000+0+0
  sample | sed "s/^/$run\t/" >>"$SESSION_TMP/large.figures"
  stop_both
done
report "Default size" "$SESSION_TMP/default.figures"
report "2000 x 2000 face" "$SESSION_TMP/large.figures"
