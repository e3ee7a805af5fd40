# shellcheck shell=bash
# shellcheck disable=SC2034,SC2153,SC2154 # shares its variables with desktops.sh
# Xfce's window manager on Xvfb, without the rest of the session.
_xfwm4_ready() { xprop -root -notype _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
desktop_wm() {
  # Without a session bus it takes its settings' defaults; no compositing on a server without GL.
  xfwm4 --compositor=off --sm-client-disable >>"$SESSION_TMP/xfwm4.log" 2>&1 &
  DESKTOP_WM_PID=$!
  session_defer "session_stop_pid $DESKTOP_WM_PID"
  session_wait 30 _xfwm4_ready || { echo "xfwm4 did not start" >&2; return 1; }
}
