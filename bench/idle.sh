#!/usr/bin/env bash
# What the clock costs while it just shows the time, next to xclock doing the same and to two
# floors of our own built beside it (bench/Trap.cpp, bench/Noop.cpp): "trap", which draws only
# the second hand, with XRender trapezoids over a kept picture of the rest, and "noop", which
# only wakes twice a second. The four run side by side, each alone on its own Xvfb display
# without a window manager, at their default size and with a 2000 × 2000 face.
# Each run starts them afresh, lets them settle, then samples them over the same seconds:
# CPU time of the client and of its X server as the scheduler counts it
# (/proc/PID/task/*/schedstat, nanoseconds), wake-ups (voluntary and involuntary context
# switches, and the voluntary ones alone), resident memory (VmRSS, VmHWM) and proportional
# memory (Pss, from smaps_rollup) of both, and the time from start to the first complete
# frame, with the blocking round trips to the X server and the font matches made before it
# (counted by bench/StartupCounts.cpp, preloaded). It prints the median of the runs for each
# program, the ratios of the clock's median to the others' and the ratio clock ÷ xclock of
# each run. Figures only: the machine's other load shows in them, which is why the floors run
# in the same seconds.
# With --instructions, the eight processes of each size (the four programs and their servers)
# run under callgrind instead, and it prints the instructions each executes to settle after
# its start and per minute after settling: figures that no other load on the machine changes.
# With --hidden as well, the clock's window is covered by another one for the measured time,
# then unmapped (as a window manager does to a minimised window or one on another desktop).
# Usage: bench/idle.sh PATH-TO-CLOCK [SECONDS [RUNS]]   (60 seconds, 3 runs by default)
#        bench/idle.sh --instructions [--hidden] PATH-TO-CLOCK [SECONDS]
# trap and noop are taken from bench/ in the clock's build folder.
set -euo pipefail

mode=time
hidden=
if [[ ${1:-} == --instructions ]]; then
  mode=instructions
  shift
  if [[ ${1:-} == --hidden ]]; then
    hidden=1
    shift
  fi
fi
clock_binary=$(realpath "$1")
seconds=${2:-60}
runs=${3:-3}
floors=$(dirname "$clock_binary")/bench
for floor in trap noop libstartup-counts.so; do
  [[ -e $floors/$floor ]] || { echo "idle.sh: no $floors/$floor; build it first" >&2; exit 1; }
done
# Start-up work (fonts, the first paints, the window's mapping) is over by then.
settle=5
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=SCRIPTDIR/../tests/e2e/session.sh
source "$here/../tests/e2e/session.sh"
session_tmpdir
programs=(clock xclock trap noop)
# How long a start may take to show its face; a loaded machine takes seconds.
export FIRST_FRAME_SECONDS=${FIRST_FRAME_SECONDS:-120}

# Starts a program on $DISPLAY and prints "MILLISECONDS PID" once its face, the rectangle
# LEFT TOP WIDTH HEIGHT, is complete; then it stays to reap the program. With REFERENCE "-",
# complete means its centre 3 × 3 pixels are painted: no longer what showed there before, the
# white of the root window, which also stays the colour of xclock's window until it draws.
# Otherwise the program runs at a standing time, and complete means the whole face is what
# REFERENCE holds; where that file is missing, it is made from the face once two looks half a
# second apart see the same. It reads the screen through Xlib itself, since a screenshot tool
# would take longer than what it measures.
cat >"$SESSION_TMP/first_frame.py" <<'EOF'
import ctypes, os, subprocess, sys, time

left, top, width, height = map(int, sys.argv[1:5])
reference = sys.argv[5]
command = sys.argv[6:]
xlib = ctypes.CDLL("libX11.so.6")
xlib.XOpenDisplay.restype = ctypes.c_void_p
xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
xlib.XDefaultRootWindow.restype = ctypes.c_ulong
xlib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
xlib.XGetImage.restype = ctypes.c_void_p
xlib.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                           ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
xlib.XDestroyImage.argtypes = [ctypes.c_void_p]
display = xlib.XOpenDisplay(None)
root = xlib.XDefaultRootWindow(display)
ALL_PLANES, Z_PIXMAP, R = 0xFFFFFFFF, 2, 1
# In Xlib's XImage: the data pointer after four ints, bytes_per_line after eleven fields.
DATA, BYTES_PER_LINE = 16, 44

def pixels(x, y, w, h):
    image = xlib.XGetImage(display, root, x, y, w, h, ALL_PLANES, Z_PIXMAP)
    try:
        data = ctypes.c_void_p.from_address(image + DATA).value
        per_line = ctypes.c_int.from_address(image + BYTES_PER_LINE).value
        return ctypes.string_at(data, per_line * h)
    finally:
        xlib.XDestroyImage(image)

def centre():
    return pixels(left + width // 2 - R, top + height // 2 - R, 2 * R + 1, 2 * R + 1)

# The whole face through shared memory (MIT-SHM): a large face sent over the socket would take
# the server longer than what is measured.
class ShmInfo(ctypes.Structure):
    _fields_ = [("shmseg", ctypes.c_ulong), ("shmid", ctypes.c_int),
                ("shmaddr", ctypes.c_void_p), ("readOnly", ctypes.c_int)]

libc = ctypes.CDLL(None)
libc.shmat.restype = ctypes.c_void_p
libc.shmat.argtypes = [ctypes.c_int, ctypes.c_void_p, ctypes.c_int]
libc.memcmp.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_size_t]
xext = ctypes.CDLL("libXext.so.6")
xext.XShmCreateImage.restype = ctypes.c_void_p
xext.XShmCreateImage.argtypes = [ctypes.c_void_p, ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                 ctypes.c_void_p, ctypes.POINTER(ShmInfo), ctypes.c_uint,
                                 ctypes.c_uint]
xext.XShmAttach.argtypes = [ctypes.c_void_p, ctypes.POINTER(ShmInfo)]
xext.XShmGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_void_p, ctypes.c_int,
                              ctypes.c_int, ctypes.c_ulong]
xlib.XDefaultVisual.restype = ctypes.c_void_p
xlib.XDefaultVisual.argtypes = [ctypes.c_void_p, ctypes.c_int]
xlib.XDefaultDepth.argtypes = [ctypes.c_void_p, ctypes.c_int]
xlib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
IPC_PRIVATE, IPC_CREAT, IPC_RMID = 0, 0o1000, 0
shm = ShmInfo()
shared = xext.XShmCreateImage(display, xlib.XDefaultVisual(display, 0), xlib.XDefaultDepth(display, 0),
                              Z_PIXMAP, None, ctypes.byref(shm), width, height)
face_bytes = ctypes.c_int.from_address(shared + BYTES_PER_LINE).value * height
shm.shmid = libc.shmget(IPC_PRIVATE, ctypes.c_size_t(face_bytes), IPC_CREAT | 0o600)
shm.shmaddr = libc.shmat(shm.shmid, None, 0)
ctypes.c_void_p.from_address(shared + DATA).value = shm.shmaddr
xext.XShmAttach(display, ctypes.byref(shm))
xlib.XSync(display, 0)
libc.shmctl(shm.shmid, IPC_RMID, None)

def face():
    xext.XShmGetImage(display, root, shared, left, top, ALL_PLANES)
    return ctypes.string_at(shm.shmaddr, face_bytes)

def face_is(expected):
    xext.XShmGetImage(display, root, shared, left, top, ALL_PLANES)
    return libc.memcmp(shm.shmaddr, expected, face_bytes) == 0

before = centre()

def centre_painted():
    now = centre()
    return all(now[i:i + 4] != before[i:i + 4] for i in range(0, len(now), 4))

environment = dict(os.environ)
# What the start waits for (bench/StartupCounts.cpp), with a time on the same clock as ours.
counts = os.environ.get("STARTUP_COUNTS_LIBRARY")
preload = [counts] if counts else []
if counts:
    environment["STARTUP_COUNTS"] = counts_file = os.environ["STARTUP_COUNTS_FILE"]
if reference != "-":
    preload.append("/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1")
    environment.update(FAKETIME="2026-01-01 10:08:37", FAKETIME_DONT_FAKE_MONOTONIC="1")
if preload:
    environment["LD_PRELOAD"] = " ".join(preload)
start = time.monotonic()
program = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                           env=environment)
limit = float(os.environ["FIRST_FRAME_SECONDS"])

def wait(done, pause):
    while not done():
        if time.monotonic() - start > limit or program.poll() is not None:
            sys.exit("no complete face appeared")
        time.sleep(pause)

wait(centre_painted, 0.002)
if reference != "-":
    if os.path.exists(reference):
        with open(reference, "rb") as f:
            expected = f.read()
        wait(lambda: face_is(expected), 0)
    else:
        looks = [face()]

        def settled():
            time.sleep(0.5)
            looks.append(face())
            return looks[-1] == looks[-2]

        wait(settled, 0)
        with open(reference, "wb") as f:
            f.write(looks[-1])
done = time.monotonic_ns()
waits = {"round-trip": 0, "font-match": 0, "font-sort": 0}
if counts and os.path.exists(counts_file):
    with open(counts_file) as f:
        for line in f:
            at, kind = line.split()
            if int(at) <= done:
                waits[kind] += 1
print(round((done / 1e9 - start) * 1000, 1), waits["round-trip"],
      waits["font-match"] + waits["font-sort"], program.pid, flush=True)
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

# Default sizes: the clock's first run is 200 × 160 at the top-left corner; xclock's own
# default is 164 × 164 there. Without a window manager the outer rectangle is the client
# area, so the large placement file gives a 2000 × 2000 face.
mkdir -p "$SESSION_TMP/default" "$SESSION_TMP/large"
cp "$clock_binary" "$SESSION_TMP/default/clock"
cp "$clock_binary" "$SESSION_TMP/large/clock"
printf '[Form]\r\nX=0\r\nY=0\r\nW=2000\r\nH=2000\r\n' >"$SESSION_TMP/large/clock.ini"

# program SIZE NAME: sets SCREEN (the display's size), FACE (left, top, width and height of
# the program's window) and COMMAND (its command line).
program() {
  local w=200 h=160
  SCREEN=1280x1024
  if [[ $1 == large ]]; then
    w=2000 h=2000 SCREEN=2100x2100
  fi
  FACE=(0 0 "$w" "$h")
  case $2 in
    clock) COMMAND=("$SESSION_TMP/$1/clock") ;;
    xclock)
      COMMAND=(xclock -analog -update 1)
      if [[ $1 == large ]]; then COMMAND+=(-geometry 2000x2000+0+0); else FACE=(0 0 164 164); fi
      ;;
    *) COMMAND=("$floors/$2" "$w" "$h") ;;
  esac
}

# launch REFERENCE COMMAND...: starts the program on $SESSION_DISPLAY through first_frame.py,
# its face at FACE, and sets LAUNCHED_MS, LAUNCHED_PID and LAUNCHED_WATCHER (the script, which
# ends with it), and, where STARTUP_COUNTS_LIBRARY names bench/StartupCounts.cpp's library,
# LAUNCHED_TRIPS and LAUNCHED_MATCHES: the blocking round trips and font matches made before it.
# The starts measured idle run without it.
launch() {
  local reference=$1 result
  shift
  result=$(mktemp "$SESSION_TMP/first.XXXXXX")
  STARTUP_COUNTS_FILE=$(mktemp -u "$SESSION_TMP/counts.XXXXXX") DISPLAY=$SESSION_DISPLAY \
    python3 "$SESSION_TMP/first_frame.py" "${FACE[@]}" "$reference" "$@" >"$result" &
  LAUNCHED_WATCHER=$!
  session_wait "$FIRST_FRAME_SECONDS" test -s "$result" || { echo "idle.sh: $* showed no face" >&2; exit 1; }
  read -r LAUNCHED_MS LAUNCHED_TRIPS LAUNCHED_MATCHES LAUNCHED_PID <"$result"
}

# Start-up time varies from start to start; the median of a few stands for it in a run.
starts=5

median() { sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

# start SIZE NAME: a display of its own; the program is started there once to see its complete
# face, a few times for its start-up time, then once more to be measured idle. Sets
# pid[NAME], server[NAME], first[NAME] (milliseconds to the first complete frame), trips[NAME]
# and matches[NAME] (the round trips and font matches before it).
declare -A pid server first trips matches
start() {
  local times=() round_trips=() font_matches=() i reference
  program "$1" "$2"
  SESSION_XVFB_ARGS=-wr session_xvfb "$SCREEN"
  reference=$(mktemp -u "$SESSION_TMP/face.XXXXXX")
  for ((i = -1; i < starts; i++)); do
    STARTUP_COUNTS_LIBRARY=$floors/libstartup-counts.so launch "$reference" "${COMMAND[@]}"
    if ((i >= 0)); then
      times+=("$LAUNCHED_MS") round_trips+=("$LAUNCHED_TRIPS") font_matches+=("$LAUNCHED_MATCHES")
    fi
    kill "$LAUNCHED_PID"
    wait "$LAUNCHED_WATCHER" || true
  done
  launch - "${COMMAND[@]}"
  session_defer "session_stop_pid $LAUNCHED_PID"
  pid[$2]=$LAUNCHED_PID server[$2]=$SESSION_XVFB_PID
  first[$2]=$(printf '%s\n' "${times[@]}" | median)
  trips[$2]=$(printf '%s\n' "${round_trips[@]}" | median)
  matches[$2]=$(printf '%s\n' "${font_matches[@]}" | median)
}

stop_all() {
  local name
  for name in "${programs[@]}"; do session_stop_pid "${pid[$name]}"; done
  for name in "${programs[@]}"; do session_stop_pid "${server[$name]}"; done
}

ms() { awk -v ns="$1" 'BEGIN {printf "%.3f", ns / 1e6}'; }
per_wakeup_us() { awk -v ns="$1" -v n="$2" 'BEGIN {if (n > 0) printf "%.1f", ns / n / 1e3; else print 0}'; }
# figure NAME VALUE-OF-EACH-PROGRAM...
figure() {
  local IFS=$'\t'
  echo "$*"
}

# sample: all programs are running; prints "FIGURE<TAB>CLOCK<TAB>XCLOCK<TAB>TRAP<TAB>NOOP"
# lines for the same measured seconds.
sample() {
  local p name key
  local -A cpu0 wake0 own0 cpu wake own
  sleep "$settle"
  for p in "${pid[@]}" "${server[@]}"; do
    cpu0[$p]=$(cpu_ns "$p") wake0[$p]=$(wakeups "$p") own0[$p]=$(context_switches "$p" voluntary)
  done
  sleep "$seconds"
  for p in "${pid[@]}" "${server[@]}"; do
    cpu[$p]=$(($(cpu_ns "$p") - cpu0[$p])) wake[$p]=$(($(wakeups "$p") - wake0[$p]))
    own[$p]=$(($(context_switches "$p" voluntary) - own0[$p]))
  done
  # each EXPRESSION: the figure for every program, with $c its pid and $s its server's.
  each() {
    local c s values=()
    for name in "${programs[@]}"; do
      c=${pid[$name]} s=${server[$name]}
      values+=("$(eval "$1")")
    done
    figure "$2" "${values[@]}"
  }
  each 'ms "${cpu[$c]}"' "client CPU (ms)"
  each 'ms "${cpu[$s]}"' "X server CPU (ms)"
  each 'ms $((cpu[$c] + cpu[$s]))' "client + X server CPU (ms)"
  each 'echo "${wake[$c]}"' "client wake-ups"
  each 'echo "${own[$c]}"' "client wake-ups, voluntary"
  each 'echo "${wake[$s]}"' "X server wake-ups"
  each 'echo "${own[$s]}"' "X server wake-ups, voluntary"
  each 'per_wakeup_us "${cpu[$c]}" "${wake[$c]}"' "client CPU per wake-up (us)"
  for key in VmRSS VmHWM; do each "status_kib \$c $key" "client $key (KiB)"; done
  each 'pss_kib "$c"' "client Pss (KiB)"
  for key in VmRSS VmHWM; do each "status_kib \$s $key" "X server $key (KiB)"; done
  each 'pss_kib "$s"' "X server Pss (KiB)"
  each 'echo "${first[$name]}"' "start to complete first frame, median of $starts (ms)"
  each 'echo "${trips[$name]}"' "blocking round trips before it, median"
  each 'echo "${matches[$name]}"' "font matches before it, median"
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN {if (b > 0) printf "%.2f", a / b; else print "-"}'; }

# report LABEL FILE: per figure, the medians over the runs, the clock's ratio to each of the
# others and clock ÷ xclock of each run.
report() {
  echo "$1, $runs runs of ${seconds} s after ${settle} s to settle (medians):"
  printf '  %-52s %10s %10s %10s %10s %7s %7s %7s   %s\n' "" clock xclock trap noop \
    ÷xclock ÷trap ÷noop "÷xclock per run"
  local figure column values per_run
  while IFS= read -r figure; do
    values=()
    for column in 3 4 5 6; do
      values+=("$(awk -F'\t' -v f="$figure" -v c="$column" '$2 == f {print $c}' "$2" | median)")
    done
    per_run=$(awk -F'\t' -v f="$figure" '$2 == f {printf "%s ", ($4 > 0) ? sprintf("%.2f", $3 / $4) : "-"}' "$2")
    printf '  %-52s %10s %10s %10s %10s %7s %7s %7s   %s\n' "$figure" "${values[@]}" \
      "$(ratio "${values[0]}" "${values[1]}")" "$(ratio "${values[0]}" "${values[2]}")" \
      "$(ratio "${values[0]}" "${values[3]}")" "$per_run"
  done < <(awk -F'\t' '!seen[$2]++ {print $2}' "$2")
}

# --- instructions -----------------------------------------------------------------------------

callgrind=(valgrind --tool=callgrind --callgrind-out-file="$SESSION_TMP/callgrind.%p" --dump-instr=no)

# instructions PID: what it has executed since it was last zeroed; its counts start again.
instructions() {
  callgrind_control --dump "$1" >/dev/null 2>&1
  local dumps=("$SESSION_TMP"/callgrind."$1".*)
  awk '/^(summary|totals):/ {n = $2} END {print n}' "$(ls -t "${dumps[@]}" | head -1)"
}
millions() { awk -v n="$1" 'BEGIN {printf "%.2f", n / 1e6}'; }
per_minute() { awk -v n="$1" -v s="$seconds" 'BEGIN {printf "%.3f", n * 60 / s / 1e6}'; }

# The clock's window hidden for the measured seconds: first under a window as large, then
# unmapped. Its server is on $1.
hide_clock() {
  local display=$1 window half=$((seconds / 2))
  window=$(DISPLAY=$display xdotool search --onlyvisible --name . | head -1)
  # noop's window opens at the same place; mapped last, it lies on top.
  DISPLAY=$display "$floors/noop" "${FACE[2]}" "${FACE[3]}" &
  local cover=$!
  sleep "$half"
  session_stop_pid "$cover"
  DISPLAY=$display xdotool windowunmap "$window"
  sleep $((seconds - half))
}

# count_instructions LABEL SIZE
count_instructions() {
  local label=$1 size=$2 name side n clock_display
  local -A process started
  # Under valgrind, on a loaded machine, a start takes minutes.
  export FIRST_FRAME_SECONDS=600 SESSION_XVFB_SECONDS=600
  for name in "${programs[@]}"; do
    program "$size" "$name"
    SESSION_XVFB_WRAPPER="${callgrind[*]}" SESSION_XVFB_ARGS=-wr session_xvfb "$SCREEN"
    process[$name server]=$SESSION_XVFB_PID
    [[ $name != clock ]] || clock_display=$SESSION_DISPLAY
    launch - "${callgrind[@]}" "${COMMAND[@]}"
    process[$name]=$LAUNCHED_PID
    session_defer "session_stop_pid $LAUNCHED_PID"
  done
  sleep $((settle * 4))
  for name in "${!process[@]}"; do
    started[$name]=$(instructions "${process[$name]}")
  done
  if [[ -n $hidden ]]; then
    # Reading the others takes seconds on a loaded machine, which the clock would spend
    # shown: its minute starts again as it is hidden.
    instructions "${process[clock]}" >/dev/null
    program "$size" clock
    hide_clock "$clock_display"
  else
    sleep "$seconds"
  fi
  echo "$label: millions of instructions to settle, $((settle * 4)) s from the start, and per minute after that, over ${seconds} s${hidden:+ with the clock hidden}:"
  printf '  %-24s %10s %10s %10s %10s %7s %7s %7s\n' "" clock xclock trap noop ÷xclock ÷trap ÷noop
  for side in "" " server"; do
    for what in start minute; do
      local values=() counts=()
      for name in "${programs[@]}"; do
        if [[ $what == start ]]; then
          n=${started[$name$side]}
          values+=("$(millions "$n")")
        else
          n=$(instructions "${process[$name$side]}")
          values+=("$(per_minute "$n")")
        fi
        counts+=("$n")
      done
      printf '  %-24s %10s %10s %10s %10s %7s %7s %7s\n' \
        "${side:+X}${side:-client}, ${what/start/to settle}" "${values[@]}" \
        "$(ratio "${counts[0]}" "${counts[1]}")" "$(ratio "${counts[0]}" "${counts[2]}")" \
        "$(ratio "${counts[0]}" "${counts[3]}")"
    done
  done
  for name in "${!process[@]}"; do session_stop_pid "${process[$name]}"; done
}

if [[ $mode == instructions ]]; then
  count_instructions "Default size" default
  count_instructions "2000 x 2000 face" large
  exit 0
fi

for ((run = 1; run <= runs; run++)); do
  for size in default large; do
    echo "idle.sh: run $run of $runs, $size size" >&2
    for name in "${programs[@]}"; do start "$size" "$name"; done
    sample | sed "s/^/$run\t/" >>"$SESSION_TMP/$size.figures"
    stop_all
  done
done
report "Default size" "$SESSION_TMP/default.figures"
report "2000 x 2000 face" "$SESSION_TMP/large.figures"
