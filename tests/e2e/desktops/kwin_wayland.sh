# shellcheck shell=bash
# shellcheck disable=SC2034,SC2153,SC2154 # shares its variables with desktops.sh
# Plasma's compositor, KWin, on a virtual output, with Xwayland. It sends the frame's size only
# once it has framed a window. Its binary may carry a file capability that a container refuses
# to run: a copy, which drops it, runs.
DESKTOP_KIND=compositor
desktop_up() {
  cp "$(command -v kwin_wayland)" "$SESSION_TMP/kwin_wayland"
  dbus-run-session -- "$SESSION_TMP/kwin_wayland" --virtual --xwayland --width 1280 --height 800 \
    --socket kwin-e2e --no-lockscreen >>"$SESSION_TMP/kwin.log" 2>&1 &
  session_defer "session_stop_pid $!"
  compositor_pid $! && xwayland_started
}
desktop_end_code() { echo '0|1'; }
