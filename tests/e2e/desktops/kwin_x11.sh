# shellcheck shell=bash
# shellcheck disable=SC2034,SC2153,SC2154 # shares its variables with desktops.sh
# KWin, Plasma's window manager, on Xvfb. It sends the frame's size only once it has framed a
# window. Its binary may carry a file capability that a container refuses to run: a copy, which
# drops it, runs.
_kwin_ready() { xprop -root -notype _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
desktop_wm() {
  cp "$(command -v kwin_x11)" "$SESSION_TMP/kwin_x11"
  dbus-run-session -- "$SESSION_TMP/kwin_x11" --replace >>"$SESSION_TMP/kwin.log" 2>&1 &
  DESKTOP_WM_PID=$!
  session_defer "session_stop_pid $DESKTOP_WM_PID"
  session_wait 60 _kwin_ready || { echo "kwin_x11 did not start" >&2; cat "$SESSION_TMP/kwin.log" >&2; return 1; }
}
