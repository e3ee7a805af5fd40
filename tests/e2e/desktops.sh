#!/usr/bin/env bash
# The Linux program on the desktops people use, run headless from their own packages: each
# start, move, close and end as there, and the placement written must be the frame the user saw.
# Usage: desktops.sh PATH-TO-CLOCK DESKTOP CASE
#   DESKTOP  openbox, xfwm4, kwin_x11 (window managers on Xvfb); mutter, kwin_wayland, sway,
#            weston (compositors, the clock on their Xwayland); xfce4-session, xsm (session
#            managers)
#   CASE     starts       five starts in a row from the stored placement, nothing moved
#            move         a move, then a close the desktop's way
#            ends         the display or the compositor ends under the clock, three times in a
#                         row, the last time after a move where the desktop can be asked for one
#            wm-late      the window manager starts just after the clock has mapped
#            wm-quits     the window manager quits before the clock is told to end
#            session-end  the session ends through the manager
set -uo pipefail

# shellcheck disable=SC2034 # read by copy_clock
clock_binary=$(realpath "$1")
desktop=$2
case_name=$3
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=desktop.sh
source "$here/desktop.sh"

# What a desktop does unless its file in desktops/ says otherwise: an X window manager on
# Xvfb. DESKTOP_PID is the display's server or the compositor; the display it ends is lost.
DESKTOP_KIND=display
desktop_up() {
  session_xvfb 1280x1024 || return 1
  DESKTOP_PID=$SESSION_XVFB_PID
  export DISPLAY=$SESSION_DISPLAY
  [[ ${1:-} == nowm ]] || desktop_wm
}
desktop_wm_quit() {
  session_stop_pid "$DESKTOP_WM_PID"
}
desktop_framed() { [[ $(xwininfo -children -id "$CLOCK_WIN" 2>/dev/null | grep -c 'Parent window id:.*(the root window)') == 0 ]]; }
# desktop_placed RECT: where the desktop puts a window that asks for RECT, said as DESKTOP_PLACES.
desktop_placed() { echo "$1"; }
DESKTOP_PLACES="where it was stored"
desktop_can_move() { true; }
desktop_move() { move_to "$@"; }
desktop_close() {
  wmctrl -ic "$CLOCK_WIN"
  await_clock_exit
}
desktop_down() { session_stop_pid "$DESKTOP_PID"; }
# The exit codes that an end of the desktop may give: the display lost ends the clock with 1.
desktop_end_code() { echo 1; }
desktop_session_end() { fail "$desktop has no session to end"; }
# desktop_home: a home and a runtime folder of the desktop's own, so that nothing of the user's
# settings or sockets takes part.
desktop_home() {
  export HOME=$SESSION_TMP/home XDG_RUNTIME_DIR=$SESSION_TMP/runtime
  unset XDG_CONFIG_HOME XDG_CACHE_HOME XDG_DATA_HOME WAYLAND_DISPLAY DISPLAY XAUTHORITY
  mkdir -p "$HOME" && mkdir -m 0700 "$XDG_RUNTIME_DIR"
}
# What the compositors' files use. compositor_pid PID: DESKTOP_PID is the compositor that PID
# is or runs (under dbus-run-session); it is stopped at the end.
compositor_pid() {
  session_wait 60 _compositor_of "$1" || { echo "$desktop did not start" >&2; return 1; }
  session_defer "session_stop_pid $DESKTOP_PID"
}
_compositor_of() {
  [[ $(cat "/proc/$1/comm" 2>/dev/null) == "$desktop" ]] && DESKTOP_PID=$1 && return
  DESKTOP_PID=$(pgrep -n -P "$1" -x "$desktop")
}
# xwayland_started: the display and authority file of the Xwayland the compositor started, taken
# from Xwayland's command, since compositors pick their own.
xwayland_started() {
  session_wait 60 _xwayland_of "$DESKTOP_PID" || { echo "$desktop started no Xwayland" >&2; return 1; }
  session_wait 60 xdpyinfo >/dev/null 2>&1
}
_xwayland_of() {
  local pid argv i
  pid=$(pgrep -n -P "$1" Xwayland) || return 1
  mapfile -d '' -t argv <"/proc/$pid/cmdline"
  for ((i = 1; i < ${#argv[@]}; i++)); do
    [[ ${argv[i]} == :[0-9]* ]] && export DISPLAY=${argv[i]}
    [[ ${argv[i]} == -auth ]] && export XAUTHORITY=${argv[i + 1]}
  done
  [[ -n ${DISPLAY:-} ]]
}

# shellcheck source=/dev/null
source "$here/desktops/$desktop.sh" || exit 2

session_tmpdir
dir=$SESSION_TMP/clock
placement="300 200 320 260"
copy_clock "$dir" "$placement"
desktop_home

# launch: starts the clock on the desktop and waits until the desktop has framed its window.
launch() {
  "$dir/clock" 2>>"$dir/stderr" &
  CLOCK_PID=$!
  session_defer "session_stop_pid $CLOCK_PID"
  CLOCK_WIN=
  session_wait 30 find_window "$CLOCK_PID" && session_wait 30 desktop_framed
}

# settles_at WHAT RECT: the frame comes to RECT (the desktop sends its frame's size when it
# likes); the clock still runs.
settles_at() {
  _frame_is() { [[ $(outer_rect) == "$1" ]]; }
  if session_wait 15 _frame_is "$2"; then pass "$1"; else fail "$1: the frame is $(outer_rect), not $2"; fi
}

_code_is() { [[ $CLOCK_RC =~ ^($1)$ ]]; }
# ended_with WHAT CODES RECT: the clock ended with one of CODES (a|b), wrote RECT, and said nothing of Xlib's.
ended_with() {
  check "$1: exit code $2" _code_is "$2"
  check "$1: the placement written is the frame seen, $3 (written: $(stored "$dir/clock.ini"))" \
    test "$(stored "$dir/clock.ini")" = "$3"
  check "$1: no text of Xlib's on stderr" sh -c "! grep -q 'X Error\|X_\|Xlib' '$dir/stderr'"
}

case $case_name in
  starts)
    desktop_up || exit 1
    expected=$(desktop_placed "$placement")
    for round in 1 2 3 4 5; do
      launch || { fail "start $round: the window appears"; break; }
      settles_at "start $round: the frame stands $DESKTOP_PLACES" "$expected"
      seen=$(outer_rect)
      desktop_close
      ended_with "start $round" 0 "$seen"
    done
    ;;
  move)
    desktop_up || exit 1
    if launch && desktop_move 140 90; then
      seen=$(outer_rect)
      desktop_close
      ended_with "moved, then closed" 0 "$seen"
    else
      fail "the window appears and is moved"
    fi
    ;;
  ends)
    for round in 1 2 3; do
      desktop_up || exit 1
      expected=$(desktop_placed "$(stored "$dir/clock.ini")")
      launch || { fail "round $round: the window appears"; break; }
      settles_at "round $round: the frame stands $DESKTOP_PLACES" "$expected"
      if ((round == 3)) && desktop_can_move; then
        desktop_move 140 90 || fail "round $round: the window is moved"
      fi
      seen=$(outer_rect)
      desktop_down
      await_clock_exit
      ended_with "round $round, the $DESKTOP_KIND ended" "$(desktop_end_code)" "$seen"
    done
    ;;
  wm-late)
    desktop_up nowm || exit 1
    "$dir/clock" 2>>"$dir/stderr" &
    CLOCK_PID=$!
    session_defer "session_stop_pid $CLOCK_PID"
    session_wait 30 find_window "$CLOCK_PID" || { fail "the window appears"; checks_summary; exit; }
    desktop_wm || exit 1
    session_wait 30 desktop_framed || fail "the late window manager frames the window"
    settles_at "the frame stands where it was stored" "$placement"
    seen=$(outer_rect)
    desktop_close
    ended_with "framed late, then closed" 0 "$seen"
    ;;
  wm-quits)
    desktop_up || exit 1
    if launch && desktop_move 140 90; then
      seen=$(outer_rect)
      desktop_wm_quit
      kill -TERM "$CLOCK_PID"
      await_clock_exit
      ended_with "the window manager gone, then SIGTERM" 0 "$seen"
    else
      fail "the window appears and is moved"
    fi
    ;;
  session-end)
    desktop_session_end || fail "the session runs"
    ;;
  *)
    echo "desktops.sh: no case $case_name" >&2
    exit 2
    ;;
esac
checks_summary
