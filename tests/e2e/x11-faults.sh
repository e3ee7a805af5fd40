#!/usr/bin/env bash
# The Linux program under faults and odd input, and as an X11 client reviewers would check:
# stored sizes beyond what X can carry, polite termination signals, closed standard streams,
# the properties it gives the window manager, finding the right one of two clocks, and the
# X server going away.
# Usage: x11-faults.sh PATH-TO-CLOCK
set -uo pipefail

clock_binary=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=desktop.sh
source "$here/desktop.sh"

session_start 1280x1024 || exit 1
session_tmpdir

# start_clock DIR PLACEMENT [REDIRECTIONS-AS-COMMAND...]: runs a copy of the program in DIR
# with the placement "X Y W H" stored; sets CLOCK_PID and CLOCK_WIN once its window shows.
start_clock() {
  local dir=$1 x y w h
  read -r x y w h <<<"$2"
  shift 2
  mkdir -p "$dir"
  cp "$clock_binary" "$dir/clock"
  printf '[Form]\r\nX=%s\r\nY=%s\r\nW=%s\r\nH=%s\r\n' "$x" "$y" "$w" "$h" >"$dir/clock.ini"
  if (($# > 0)); then "$@" "$dir/clock" & else "$dir/clock" 2>"$dir/stderr" & fi
  CLOCK_PID=$!
  session_defer "session_stop_pid $CLOCK_PID"
  session_wait 30 find_window "$CLOCK_PID"
}

# --- stored sizes beyond what X can carry -------------------------------------------------------

for placement in "0 0 40000 300" "0 0 -2147483648 200" "10 10 2147483647 2147483647" \
  "-2147483648 2147483647 300 -2147483648"; do
  dir=$SESSION_TMP/size-${placement// /_}
  if start_clock "$dir" "$placement"; then
    # The server may draw a face this size for seconds on end; that the window manager and the
    # clock have handled all is what the size needs.
    session_settled "$SESSION_WM_PID" "$CLOCK_PID"
    read -r _ _ w h < <(outer_rect)
    close_clock
    check "stored $placement: the clock starts and closes with exit code 0" test "$CLOCK_RC" = 0
    read -r _ _ sw sh < <(stored "$dir/clock.ini")
    check "stored $placement: the size written is the one the window got ($w x $h)" \
      test "$sw $sh" = "$w $h"
    check "stored $placement: nothing on stderr" test ! -s "$dir/stderr"
  else
    fail "stored $placement: the window appears"
  fi
done

# --- a face larger than the screen -------------------------------------------------------------

# Drawn straight onto the window, as no pixmap can hold it, only what lies on the screen is
# painted: the server would otherwise work out all of a face of 32767 pixels a side first.
dir=$SESSION_TMP/larger-than-the-screen
if start_clock "$dir" "-15742 -17071 32767 32767" env CLOCK_TRACE_PAINT=1 sh -c 'exec "$0" 2>"${0%/*}/trace"'; then
  session_settled "$SESSION_WM_PID" "$CLOCK_PID"
  close_clock
  check "larger than the screen: the clock starts and closes with exit code 0" test "$CLOCK_RC" = 0
  # "paint TIME L,T,WxH ...": each rectangle copied to the window.
  larger=$(awk '{ for (i = 3; i <= NF; i++) { split($i, r, /[,x]/); if (r[3] > 1280 || r[4] > 1024) print $i } }' "$dir/trace")
  check "larger than the screen: what it paints at a time fits the screen${larger:+ (not ${larger//$'\n'/ })}" \
    test -s "$dir/trace" -a -z "$larger"
else
  fail "larger than the screen: the window appears"
fi

# --- polite termination ------------------------------------------------------------------------

for signal in TERM INT HUP; do
  dir=$SESSION_TMP/signal-$signal
  # A script's background jobs start with SIGINT ignored, which the clock keeps: this one runs
  # as a job of its own, as from a terminal.
  [[ $signal == INT ]] && set -m
  start_clock "$dir" "100 80 300 250"
  started=$?
  set +m
  if ((started == 0)); then
    # The window manager moves the frame, as a user's drag would.
    wmctrl -ir "$CLOCK_WIN" -e 0,220,160,-1,-1
    moved() { [[ $(outer_rect) == "220 160 300 250" ]]; }
    session_wait 20 moved || fail "SIG$signal: the window manager moved the window"
    clock_settled
    kill -s "$signal" "$CLOCK_PID"
    await_clock_exit
    check "SIG$signal: the program ends with exit code 0" test "$CLOCK_RC" = 0
    check "SIG$signal: the moved placement is written" test "$(stored "$dir/clock.ini")" = "220 160 300 250"
  else
    fail "SIG$signal: the window appears"
  fi
done

# SIGKILL skips the close: the file keeps what it had.
dir=$SESSION_TMP/signal-KILL
if start_clock "$dir" "100 80 300 250"; then
  wmctrl -ir "$CLOCK_WIN" -e 0,220,160,-1,-1
  moved() { [[ $(outer_rect) == "220 160 300 250" ]]; }
  session_wait 20 moved || fail "SIGKILL: the window manager moved the window"
  # The clock knows of the move, and would have written it had it written on a move.
  clock_settled
  kill -KILL "$CLOCK_PID"
  wait "$CLOCK_PID" 2>/dev/null
  check "SIGKILL: the placement file keeps its content" test "$(stored "$dir/clock.ini")" = "100 80 300 250"
fi

# --- closed standard streams -------------------------------------------------------------------

# With the paint trace on, a stream that became the display connection would corrupt it.
# shellcheck disable=SC2016 # $0 is for the inner shell
dir=$SESSION_TMP/closed-streams
if start_clock "$dir" "30 40 300 250" env CLOCK_TRACE_PAINT=1 sh -c 'exec "$0" <&- >&- 2>&-'; then
  # Its first frames painted and traced.
  clock_settled
  close_clock
  check "streams closed at start: the window closes with exit code 0" test "$CLOCK_RC" = 0
  check "streams closed at start: the placement is written" test "$(stored "$dir/clock.ini")" = "30 40 300 250"
else
  fail "streams closed at start: the window appears"
fi

# --- what the window manager is told -----------------------------------------------------------

# minimum_expected SCALE: "W by H", the client size that leaves 136 x 39 times SCALE outside.
minimum_expected() {
  xprop -id "$CLOCK_WIN" _NET_FRAME_EXTENTS |
    awk -v s="$1" -F'[=,]' '{l = $2; r = $3; t = $4; b = $5
      w = int(136 * s + 0.5) - l - r; h = int(39 * s + 0.5) - t - b
      printf "%d by %d\n", (w < 1 ? 1 : w), (h < 1 ? 1 : h)}'
}
minimum_hint() { xprop -id "$CLOCK_WIN" WM_NORMAL_HINTS | awk -F': ' '/minimum size/ {print $2}'; }

dir=$SESSION_TMP/properties
if start_clock "$dir" "50 60 300 250"; then
  expected=$(minimum_expected 1)
  check "WM_NORMAL_HINTS: minimum client size $expected leaves 136 x 39 outside" \
    test "$(minimum_hint)" = "$expected"
  xdotool windowsize "$CLOCK_WIN" 5 5
  resized() { [[ $(outer_rect) != "50 60 300 250" ]]; }
  session_wait 20 resized
  read -r _ _ w h < <(outer_rect)
  check "a request for 5 x 5 stops at the minimum outer size ($w x $h)" test "$w" -ge 136 -a "$h" -ge 39
  check "WM_NAME is UTF-8" \
    test "$(xprop -id "$CLOCK_WIN" WM_NAME)" = 'WM_NAME(UTF8_STRING) = "時計"'
  check "WM_ICON_NAME is UTF-8" \
    test "$(xprop -id "$CLOCK_WIN" WM_ICON_NAME)" = 'WM_ICON_NAME(UTF8_STRING) = "時計"'
  check "_NET_WM_ICON_NAME is UTF-8" \
    test "$(xprop -id "$CLOCK_WIN" _NET_WM_ICON_NAME)" = '_NET_WM_ICON_NAME(UTF8_STRING) = "時計"'
  check "WM_PROTOCOLS offers _NET_WM_SYNC_REQUEST" \
    bash -c "xprop -id $CLOCK_WIN WM_PROTOCOLS | grep -q '_NET_WM_SYNC_REQUEST'"
  check "the sync counter is named" \
    bash -c "xprop -id $CLOCK_WIN _NET_WM_SYNC_REQUEST_COUNTER | grep -Eq '= [1-9][0-9]*$'"
  close_clock
fi

# At 120 dpi the minimum scales by 1.25.
xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "Xft.dpi:	120"
dir=$SESSION_TMP/properties-120dpi
if start_clock "$dir" "50 60 400 300"; then
  expected=$(minimum_expected 1.25)
  check "WM_NORMAL_HINTS at 120 dpi: minimum client size $expected" test "$(minimum_hint)" = "$expected"
  close_clock
fi
xprop -root -remove RESOURCE_MANAGER

# As a desktop loads its resources (xrdb keeps them while the window manager stays connected):
# "*dpi", which libXft honours, scales as "Xft.dpi" does.
for resource in "Xft.dpi" "*dpi"; do
  printf '%s: 192\n' "$resource" | xrdb -nocpp -load -
  dir=$SESSION_TMP/properties-192dpi-${resource//[^a-z]/}
  if start_clock "$dir" "50 60 400 300"; then
    expected=$(minimum_expected 2)
    check "WM_NORMAL_HINTS with \"$resource: 192\" from xrdb: minimum client size $expected" \
      test "$(minimum_hint)" = "$expected"
    close_clock
  fi
done
xrdb -remove

# --- two clocks --------------------------------------------------------------------------------

if start_clock "$SESSION_TMP/first" "0 0 300 250"; then
  first_pid=$CLOCK_PID first_win=$CLOCK_WIN
  if start_clock "$SESSION_TMP/second" "400 0 300 250"; then
    check "two clocks: the second one's pid finds a window of its own" test "$CLOCK_WIN" != "$first_win"
    check "two clocks: that window is the second one's" \
      test "$(xprop -id "$CLOCK_WIN" _NET_WM_PID)" = "_NET_WM_PID(CARDINAL) = $CLOCK_PID"
    find_window "$first_pid"
    check "two clocks: the first one's pid finds the first window" test "$CLOCK_WIN" = "$first_win"
  fi
fi

# --- the X server going away (last: it ends the session) ---------------------------------------

# As at the end of an X session: the placement the window last had is written all the same.
dir=$SESSION_TMP/server-gone
if start_clock "$dir" "0 0 300 250"; then
  wmctrl -ir "$CLOCK_WIN" -e 0,140,90,-1,-1
  moved() { [[ $(outer_rect) == "140 90 300 250" ]]; }
  session_wait 20 moved || fail "server gone: the window manager moved the window"
  clock_settled
  kill -KILL "$SESSION_XVFB_PID"
  { wait "$SESSION_XVFB_PID"; } 2>/dev/null
  await_clock_exit
  check "server gone: the program ends with exit code 1" test "$CLOCK_RC" = 1
  check "server gone: one line of its own on stderr" \
    test "$(cat "$dir/stderr")" = "clock: the connection to the X display was lost"
  check "server gone: the moved placement is written" test "$(stored "$dir/clock.ini")" = "140 90 300 250"
fi

checks_summary
