#!/usr/bin/env bash
# clock.exe under Wine at the end of the session: Wine's own end of the session, the Restart
# Manager's close as installers ask for it, and an end that is called off.
# Usage: wine-session.sh PATH-TO-CLOCK.EXE PATH-TO-END-SESSION.EXE PATH-TO-AWAIT-WINDOW-RECT.EXE
#        WINDOW-CLASS
set -uo pipefail

clock_exe=$(realpath "$1")
end_session_exe=$(realpath "$2")
await_rect_exe=$(realpath "$3")
window_class=$4
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=desktop.sh
source "$here/desktop.sh"

session_start 1280x1024 || exit 1
session_tmpdir
# shellcheck source=wine-prefix.sh
source "$here/wine-prefix.sh"
wine_prefix_start "$(dirname "$clock_exe")"
# shellcheck source=wine-window.sh
source "$here/wine-window.sh"
wine_window_start "$await_rect_exe" "$window_class"
tools=$SESSION_TMP/tools
wine_user_dir "$tools"
cp "$end_session_exe" "$tools/end-session.exe"

# start_moved NAME: a copy of clock.exe with a stored placement, moved by the window system
# to 140,90 once it shows. Sets DIR, CLOCK_PID and CLOCK_WIN.
start_moved() {
  DIR=$SESSION_TMP/$1
  wine_user_dir "$DIR"
  cp "$clock_exe" "$DIR/clock.exe"
  printf '[Form]\r\nX=100\r\nY=80\r\nW=300\r\nH=250\r\n' >"$DIR/clock.ini"
  wine_owned "$DIR/clock.ini"
  wine_env "${wine_run[@]}" "$DIR/clock.exe" >"$DIR/wine.log" 2>&1 &
  CLOCK_PID=$!
  session_defer "session_stop_pid $CLOCK_PID"
  CLOCK_WIN=
  session_wait 30 find_window || { fail "$1: the window appears"; return 1; }
  session_wait 30 window_painted || { fail "$1: the face is painted"; return 1; }
  wine_move_to 140 90 300 250 || { fail "$1: the window system moves the window"; return 1; }
}

# As close_clock, but a close Wine drops under load is sent once more, as a user would.
close_again() {
  wmctrl -ic "$CLOCK_WIN"
  if ! session_wait 10 sh -c "! kill -0 $CLOCK_PID 2>/dev/null"; then
    echo "still running 10 s after the close; closing again"
    wmctrl -ic "$CLOCK_WIN"
  fi
  await_clock_exit
}

# --- the Restart Manager closes the program ---------------------------------------------------

if start_moved closeapp; then
  answer=$(wine_env wine "$tools/end-session.exe" "$window_class" end closeapp 2>/dev/null | tr -d '\r')
  check "Restart Manager: the end of the session is allowed" test "$answer" = "query 1"
  await_clock_exit
  check "Restart Manager: the program ends with exit code 0" test "$CLOCK_RC" = 0
  check "Restart Manager: the moved placement is written ($(stored "$DIR/clock.ini"))" test "$(stored "$DIR/clock.ini")" = "140 90 300 250"
fi

# --- an end of the session that is called off --------------------------------------------------

if start_moved cancelled; then
  answer=$(wine_env wine "$tools/end-session.exe" "$window_class" cancel 2>/dev/null | tr -d '\r')
  check "called off: the end of the session was allowed" test "$answer" = "query 1"
  # The tool returns once the program has handled the end: it keeps its window, and the close
  # below finds it running.
  check "called off: the program keeps its window" wine_sees 140 90 300 250
  check "called off: the program runs on" kill -0 "$CLOCK_PID"
  check "called off: the file is unchanged" test "$(stored "$DIR/clock.ini")" = "100 80 300 250"
  close_again
  check "called off: a close afterwards ends with exit code 0" test "$CLOCK_RC" = 0
  check "called off: a close afterwards writes the placement" test "$(stored "$DIR/clock.ini")" = "140 90 300 250"
fi

# --- Wine ends the session ---------------------------------------------------------------------

if start_moved wineboot; then
  wine_env wineboot -e >"$DIR/wineboot.log" 2>&1
  if session_wait 30 sh -c "! kill -0 $CLOCK_PID 2>/dev/null"; then
    pass "the session's end: the program is gone"
  else
    fail "the session's end: the program is gone"
  fi
  check "the session's end: the moved placement is written" test "$(stored "$DIR/clock.ini")" = "140 90 300 250"
fi

checks_summary
