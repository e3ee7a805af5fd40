# shellcheck shell=bash
# openbox on Xvfb: the window manager the other tests use, here started late and quit early.
desktop_wm() {
  session_wm || return 1
  DESKTOP_WM_PID=$SESSION_WM_PID
}
