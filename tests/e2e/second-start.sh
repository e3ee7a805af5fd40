#!/usr/bin/env bash
# The Linux program started again while it runs: a second start from the same folder brings
# the running clock to the front, restores it when minimised, and ends with exit code 0 having
# touched nothing; a copy in another folder runs beside it; of two started at once from one
# folder one runs; once the clock has closed, a start runs again. Usage: second-start.sh PATH-TO-CLOCK
set -uo pipefail

clock_binary=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=desktop.sh
source "$here/desktop.sh"

session_start 1280x1024 || exit 1
session_tmpdir

# launch DIR: starts DIR's copy and waits for its window; sets CLOCK_PID and CLOCK_WIN.
launch() {
  "$1/clock" 2>>"$1/stderr" &
  CLOCK_PID=$!
  session_defer "session_stop_pid $CLOCK_PID"
  CLOCK_WIN=
  session_wait 20 find_window "$CLOCK_PID"
}

# second_start DIR: starts DIR's copy again and waits for it to end; SECOND_RC is its exit
# code, or "timeout".
second_start() {
  "$1/clock" 2>>"$1/stderr-second" &
  local pid=$!
  if session_wait 20 sh -c "! kill -0 $pid 2>/dev/null"; then
    wait "$pid"
    SECOND_RC=$?
  else
    SECOND_RC=timeout
    session_stop_pid "$pid"
  fi
}

# The window the window manager holds active, and the managed windows from bottom to top.
active_window() { printf '%d\n' "$(xprop -root _NET_ACTIVE_WINDOW | awk '{print $NF}')"; }
stacking() { xprop -root _NET_CLIENT_LIST_STACKING | sed 's/^[^#]*# //; s/,//g'; }
# on_top WINDOW: WINDOW is the active one and above every other managed window.
on_top() {
  local top
  top=$(stacking | awk '{print $NF}')
  [[ $(active_window) == "$1" && $((top)) == "$1" ]]
}
# check_on_top WHAT WINDOW: WINDOW comes to the front within ten seconds.
check_on_top() {
  if session_wait 10 on_top "$2"; then
    pass "$1"
  else
    fail "$1: the active window is $(active_window), the stacking $(stacking)"
  fi
}
# The visible windows titled 時計, however many.
clock_windows() { xdotool search --onlyvisible --name '^時計$' 2>/dev/null | wc -l; }
state_of() { xprop -id "$1" WM_STATE | awk '/window state/ {print $NF}'; }

first=$SESSION_TMP/first other=$SESSION_TMP/other
copy_clock "$first" "100 100 300 250"
copy_clock "$other" "200 150 300 250"
launch "$first" || { fail "the first clock's window appears"; checks_summary; exit 1; }
first_pid=$CLOCK_PID first_win=$CLOCK_WIN

# --- a copy in another folder runs beside it ---------------------------------------------------

if launch "$other"; then
  other_win=$CLOCK_WIN
  check "another folder: its clock runs beside the first, in a window of its own" \
    test "$other_win" != "$first_win" -a -n "$other_win"
  check_on_top "another folder: it opens over the first" "$other_win"
else
  fail "another folder: its clock's window appears"
fi

# --- a second start from the same folder -------------------------------------------------------

cp -p "$first/clock.ini" "$SESSION_TMP/first.ini.before"
before=$(stat -c '%i %Y %s' "$first/clock.ini")
second_start "$first"
check "same folder: the second start ends with exit code 0" test "$SECOND_RC" = 0
check_on_top "same folder: the first clock comes to the front, over the other" "$first_win"
check "same folder: the first clock runs on" kill -0 "$first_pid"
windows=$(clock_windows)
check "same folder: no third window ($windows of them)" test "$windows" = 2
check "same folder: the placement file is untouched" \
  cmp -s "$first/clock.ini" "$SESSION_TMP/first.ini.before"
check "same folder: the same file, not a new one" test "$(stat -c '%i %Y %s' "$first/clock.ini")" = "$before"
check "same folder: nothing else appears in the folder" \
  test "$(ls "$first")" = "$(printf 'clock\nclock.ini\nstderr\nstderr-second')"
check "same folder: the second start says nothing" test ! -s "$first/stderr-second"

# --- minimised ---------------------------------------------------------------------------------

xdotool windowminimize "$first_win"
if session_wait 10 sh -c "[ \"\$(xprop -id $first_win WM_STATE | awk '/window state/ {print \$NF}')\" = Iconic ]"; then
  second_start "$first"
  check "minimised: the second start ends with exit code 0" test "$SECOND_RC" = 0
  restored() { [[ $(state_of "$first_win") == Normal ]] && on_top "$first_win"; }
  check "minimised: the first clock is restored and comes to the front" session_wait 10 restored
else
  fail "minimised: the window manager minimises the first clock"
fi

# --- after the first has closed, a start runs again --------------------------------------------

CLOCK_PID=$first_pid CLOCK_WIN=$first_win
before=$(outer_rect)
wmctrl -ir "$first_win" -e 0,120,130,-1,-1
session_wait 30 moved_from "$before"
expected=$(outer_rect)
close_clock
check "closed: the first clock ends with exit code 0" test "$CLOCK_RC" = 0
check "closed: it writes where it stood" \
  test "$(stored "$first/clock.ini")" = "$expected"
if launch "$first"; then
  pass "closed: a start from its folder runs again"
  check "closed: and opens where the first was closed" test "$(outer_rect)" = "$expected"
  session_stop_pid "$CLOCK_PID"
else
  fail "closed: a start from its folder runs again"
fi

# --- two started at once from one folder -------------------------------------------------------

together=$SESSION_TMP/together
copy_clock "$together" "400 300 300 250"
"$together/clock" 2>>"$together/stderr" &
a=$!
"$together/clock" 2>>"$together/stderr" &
b=$!
session_defer "session_stop_pid $a; session_stop_pid $b"
one_ended() { ! kill -0 "$a" 2>/dev/null || ! kill -0 "$b" 2>/dev/null; }
if session_wait 20 one_ended; then
  if kill -0 "$a" 2>/dev/null; then running=$a ended=$b; else running=$b ended=$a; fi
  wait "$ended"
  check "started at once: the one that ends does so with exit code 0" test $? = 0
  check "started at once: the other runs, with its window" session_wait 20 find_window "$running"
  check "started at once: one window between them" test "$(xdotool search --onlyvisible --all --pid "$running" --name '^時計$' | wc -l)" = 1 -a \
    "$(xdotool search --all --pid "$ended" --name '^時計$' 2>/dev/null | wc -l)" = 0
else
  fail "started at once from one folder: one of the two ends"
fi
check "started at once: nothing on stderr" test ! -s "$together/stderr"

checks_summary
