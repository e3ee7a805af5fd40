# shellcheck shell=bash
# shellcheck disable=SC2034,SC2153,SC2154 # shares its variables with desktops.sh
# GNOME's compositor, mutter, with a virtual monitor and Xwayland. It honours a window's own
# position; at its end it destroys its frames and the windows inside them before Xwayland goes.
DESKTOP_KIND=compositor
desktop_up() {
  dbus-run-session -- mutter --wayland --headless --wayland-display mutter-e2e \
    --virtual-monitor 1280x800 >>"$SESSION_TMP/mutter.log" 2>&1 &
  session_defer "session_stop_pid $!"
  compositor_pid $! && xwayland_started
}
# The window goes with its frame, or with the display: either is an end.
desktop_end_code() { echo '0|1'; }
