# shellcheck shell=bash
# shellcheck disable=SC2034,SC2153,SC2154 # shares its variables with desktops.sh
# Xfce's session manager on Xvfb, with the window manager it starts (xfwm4). It restores its
# clients by their restart command, and waits in its start-up phase for each to give its
# previous client id back.
desktop_up() {
  session_xvfb 1280x1024 || return 1
  DESKTOP_PID=$SESSION_XVFB_PID
  export DISPLAY=$SESSION_DISPLAY
}
# xfce_session_start: the session on the display, until it has started its window manager and
# is through its start-up; exports what its clients need to reach it.
xfce_session_start() {
  # An address of a session already running would make it leave at once.
  unset SESSION_MANAGER
  dbus-run-session -- xfce4-session >>"$SESSION_TMP/xfce4-session.log" 2>&1 &
  session_defer "session_stop_pid $!"
  session_wait 60 _xfce_session_of $! || { echo "xfce4-session did not start its window manager" >&2; return 1; }
  session_defer "session_stop_pid $XFCE_SESSION_PID"
  export ICEAUTHORITY=$XDG_RUNTIME_DIR/ICEauthority
  session_wait 60 _xfce_session_idle || { echo "xfce4-session stays in its start-up" >&2; return 1; }
}
# The manager sets its address for its children only: taken from its window manager's.
_xfce_session_of() {
  local wm
  XFCE_SESSION_PID=$(pgrep -n -P "$1" -x xfce4-session) && wm=$(pgrep -n -P "$XFCE_SESSION_PID" -x xfwm4) || return 1
  eval "$(tr '\0' '\n' <"/proc/$wm/environ" | sed -n 's/^\(SESSION_MANAGER\|DBUS_SESSION_BUS_ADDRESS\)=\(.*\)/export \1="\2"/p')"
  [[ -n ${SESSION_MANAGER:-} ]]
}
# The manager's state 1 is idle: through its start-up, and a logout is taken.
_xfce_session_idle() {
  dbus-send --session --print-reply --dest=org.xfce.SessionManager /org/xfce/SessionManager \
    org.xfce.Session.Manager.GetState 2>/dev/null | grep -q 'uint32 1$'
}
# The client id the saved session gives the clock.
_xfce_saved_id() {
  awk -F= -v program="$dir/clock" '
    $1 ~ /_ClientId$/ {id[substr($1, 1, length($1) - 9)] = $2}
    $1 ~ /_Program$/ && $2 == program {client = substr($1, 1, length($1) - 8)}
    END {print id[client]}' "$HOME"/.cache/sessions/xfce4-session-*
}
_clock_gone() { ! kill -0 "$CLOCK_PID" 2>/dev/null; }
_xfce_session_gone() { ! kill -0 "$XFCE_SESSION_PID" 2>/dev/null; }
_restored_clock() { CLOCK_PID=$(pgrep -n -f "^$dir/clock( |\$)") && find_window "$CLOCK_PID"; }
desktop_session_end() {
  desktop_up || return 1
  xfce_session_start || return 1
  launch || { fail "the window appears in the session"; return; }
  settles_at "in the session: the frame stands where it was stored" "$placement"
  desktop_move 140 90 || fail "the window is moved"
  seen=$(outer_rect)
  xfce4-session-logout --logout
  await_clock_exit
  ended_with "the logout" 0 "$seen"
  session_wait 60 _xfce_session_gone || fail "the session ends"
  saved_id=$(_xfce_saved_id)
  check "the session saved the clock" test -n "$saved_id"

  xfce_session_start || return 1
  if session_wait 60 _restored_clock && session_wait 30 desktop_framed; then
    session_defer "session_stop_pid $CLOCK_PID"
    settles_at "restored: the frame stands where it was stored" "$seen"
    check "restored: the clock gives its client id back ($saved_id)" \
      test "$(xprop -id "$CLOCK_WIN" -notype SM_CLIENT_ID 2>/dev/null | sed -n 's/.* = "\(.*\)"/\1/p')" = "$saved_id"
    xfce4-session-logout --logout
    # The session's child, not the test's: its exit code cannot be had.
    check "restored, then the logout: the clock ends" session_wait 10 _clock_gone
    check "restored, then the logout: the placement written is the frame seen, $seen" \
      test "$(stored "$dir/clock.ini")" = "$seen"
  else
    fail "the session restores the clock"
  fi
}
