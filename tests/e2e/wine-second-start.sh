#!/usr/bin/env bash
# clock.exe under Wine started again while it runs: a second start from the same folder brings
# the running clock to the front and ends with exit code 0, its placement file untouched; a
# copy in another folder runs beside it; once the clock has closed, a start runs again.
# Usage: wine-second-start.sh PATH-TO-CLOCK.EXE
set -uo pipefail

clock_exe=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=desktop.sh
source "$here/desktop.sh"

session_start 1280x1024 || exit 1
session_tmpdir
# shellcheck source=wine-prefix.sh
source "$here/wine-prefix.sh"
wine_prefix_start

# place DIR X Y: a copy of clock.exe in DIR with that position stored, owned by Wine's user.
place() {
  wine_user_dir "$1"
  cp "$clock_exe" "$1/clock.exe"
  printf '[Form]\r\nX=%s\r\nY=%s\r\nW=300\r\nH=250\r\n' "$2" "$3" >"$1/clock.ini"
  wine_owned "$1/clock.exe" "$1/clock.ini"
}

# The visible windows titled 時計, one a line.
clock_windows() { xdotool search --onlyvisible --name '^時計$' 2>/dev/null | sort; }
# new_window KNOWN...: sets CLOCK_WIN to a window titled 時計 that is none of KNOWN.
new_window() {
  CLOCK_WIN=$(clock_windows | grep -vxF -f <(printf '%s\n' "$@" 0) | head -1)
  [[ -n $CLOCK_WIN ]]
}
# launch DIR KNOWN...: starts DIR's clock.exe and waits for a window that is none of KNOWN;
# sets CLOCK_PID and CLOCK_WIN.
launch() {
  local dir=$1
  shift
  wine_env wine "$dir/clock.exe" >>"$dir/wine.log" 2>&1 &
  CLOCK_PID=$!
  session_defer "session_stop_pid $CLOCK_PID"
  session_wait 30 new_window "$@"
}
active_window() { printf '%d\n' "$(xprop -root _NET_ACTIVE_WINDOW | awk '{print $NF}')"; }
is_active() { [[ $(active_window) == "$1" ]]; }

first=$SESSION_TMP/first other=$SESSION_TMP/other
place "$first" 100 100
place "$other" 200 150
launch "$first" || { fail "the first clock's window appears"; checks_summary; exit 1; }
first_pid=$CLOCK_PID first_win=$CLOCK_WIN

# --- a copy in another folder runs beside it ---------------------------------------------------

if launch "$other" "$first_win"; then
  other_win=$CLOCK_WIN
  check "another folder: its clock runs beside the first" kill -0 "$CLOCK_PID"
  check "another folder: and is the active window" session_wait 10 is_active "$other_win"
else
  fail "another folder: its clock's window appears"
fi

# --- a second start from the same folder -------------------------------------------------------

cp -p "$first/clock.ini" "$SESSION_TMP/first.ini.before"
wine_env wine "$first/clock.exe" >>"$first/wine-second.log" 2>&1 &
second=$!
if session_wait 30 sh -c "! kill -0 $second 2>/dev/null"; then
  wait "$second"
  check "same folder: the second start ends with exit code 0" test $? = 0
else
  fail "same folder: the second start ends"
  session_stop_pid "$second"
fi
check "same folder: the first clock comes to the front" session_wait 10 is_active "$first_win"
check "same folder: the first clock runs on" kill -0 "$first_pid"
check "same folder: no third window" test "$(clock_windows | wc -l)" = 2
check "same folder: the placement file is untouched" \
  cmp -s "$first/clock.ini" "$SESSION_TMP/first.ini.before"

# --- after the first has closed, a start runs again --------------------------------------------

CLOCK_PID=$first_pid CLOCK_WIN=$first_win
close_clock
check "closed: the first clock ends with exit code 0" test "$CLOCK_RC" = 0
if launch "$first" "$other_win"; then
  pass "closed: a start from its folder runs again"
else
  fail "closed: a start from its folder runs again"
fi

checks_summary
