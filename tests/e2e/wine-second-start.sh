#!/usr/bin/env bash
# clock.exe under Wine started again while it runs: a second start from the same folder brings
# the running clock to the front and ends with exit code 0, its placement file untouched; a
# copy in another folder runs beside it; once the clock has closed, a start runs again.
# Usage: wine-second-start.sh PATH-TO-CLOCK.EXE PATH-TO-FOREGROUND-PROGRAM.EXE
set -uo pipefail

clock_exe=$(realpath "$1")
foreground_exe=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=desktop.sh
source "$here/desktop.sh"

session_start 1280x1024 || exit 1
session_tmpdir
# shellcheck source=wine-prefix.sh
source "$here/wine-prefix.sh"
wine_prefix_start "$(dirname "$clock_exe")"
tools=$SESSION_TMP/tools
wine_user_dir "$tools"
cp "$foreground_exe" "$tools/foreground-program.exe"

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
# launch DIR KNOWN...: starts DIR's clock.exe and waits for a window that is none of KNOWN to
# show a painted face, and for Wine to have done with showing it: the window has taken the
# X focus the window manager gave it when it appeared, which Wine does only when the clock's
# thread next reads its events, at times seconds later. Sets CLOCK_PID and CLOCK_WIN.
launch() {
  local dir=$1
  shift
  wine_env "${wine_run[@]}" "$dir/clock.exe" >>"$dir/wine.log" 2>&1 &
  CLOCK_PID=$!
  session_defer "session_stop_pid $CLOCK_PID"
  session_wait 30 new_window "$@" && session_wait 30 window_painted && foreground_folder >/dev/null
}
# The folder of the program whose window Windows holds in the foreground, in Wine's spelling,
# once every window shown has handled what was sent to it so far.
foreground_folder() {
  local path
  path=$(wine_env wine "$tools/foreground-program.exe" 2>/dev/null | tr -d '\r')
  echo "${path%\\*}"
}
# in_front FOLDER: the clock in FOLDER, in Wine's spelling, has the foreground.
in_front() { [[ $(foreground_folder) == "$1" ]]; }

first=$SESSION_TMP/first other=$SESSION_TMP/other
place "$first" 100 100
place "$other" 200 150
first_folder=$(wine_env winepath -w "$first" 2>/dev/null) other_folder=$(wine_env winepath -w "$other" 2>/dev/null)
launch "$first" || { fail "the first clock's window appears"; checks_summary; exit 1; }
first_pid=$CLOCK_PID first_win=$CLOCK_WIN

# --- a copy in another folder runs beside it ---------------------------------------------------

if launch "$other" "$first_win"; then
  other_win=$CLOCK_WIN
  check "another folder: its clock runs beside the first" kill -0 "$CLOCK_PID"
  check "another folder: it takes the foreground from the first" session_wait 30 in_front "$other_folder"
else
  fail "another folder: its clock's window appears"
fi

# --- a second start from the same folder -------------------------------------------------------

cp -p "$first/clock.ini" "$SESSION_TMP/first.ini.before"
wine_env "${wine_run[@]}" "$first/clock.exe" >>"$first/wine-second.log" 2>&1 &
second=$!
if session_wait 30 sh -c "! kill -0 $second 2>/dev/null"; then
  wait "$second"
  check "same folder: the second start ends with exit code 0" test $? = 0
else
  fail "same folder: the second start ends"
  session_stop_pid "$second"
fi
if session_wait 30 in_front "$first_folder"; then
  pass "same folder: the first clock comes to the foreground"
else
  fail "same folder: the first clock comes to the foreground, not the program in $(foreground_folder)"
fi
check "same folder: the first clock runs on" kill -0 "$first_pid"
check "same folder: no third window" test "$(clock_windows | wc -l)" = 2
check "same folder: the placement file is untouched" \
  cmp -s "$first/clock.ini" "$SESSION_TMP/first.ini.before"

# --- after the first has closed, a start runs again --------------------------------------------

wmctrl -ic "$first_win"
if session_wait 30 sh -c "! kill -0 $first_pid 2>/dev/null"; then
  wait "$first_pid"
  check "closed: the first clock ends with exit code 0" test $? = 0
else
  fail "closed: the first clock ends; windows: $(clock_windows | tr '\n' ' ')(the first $first_win)"
fi
if launch "$first" "$other_win"; then
  pass "closed: a start from its folder runs again"
else
  fail "closed: a start from its folder runs again"
fi

checks_summary
