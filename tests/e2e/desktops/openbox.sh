# shellcheck shell=bash
# shellcheck disable=SC2034,SC2153,SC2154 # shares its variables with desktops.sh
# openbox on Xvfb: the window manager the other tests use, here started late and quit early.
desktop_wm() {
  session_wm || return 1
  DESKTOP_WM_PID=$SESSION_WM_PID
}
