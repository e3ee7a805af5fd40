# shellcheck shell=bash
# shellcheck disable=SC2034,SC2153,SC2154 # shares its variables with desktops.sh
# weston, the reference compositor, on its headless backend with Xwayland. It places a window by
# the geometry it was made with, takes no move from the client, sets no frame extents, and moves
# its frame without telling the client. Its frame window holds a shadow 32 pixels wide around the
# frame it shows. It starts Xwayland only when the first X client connects, and says the display
# in its log; it binds the display's socket in /tmp/.X11-unix, which must be there.
DESKTOP_KIND=compositor
weston_shadow=32
desktop_up() {
  local log=$SESSION_TMP/weston.log
  [[ -d /tmp/.X11-unix ]] || mkdir -m 1777 /tmp/.X11-unix
  : >"$log"
  weston --backend=headless-backend.so --xwayland --socket=weston-e2e >>"$log" 2>&1 &
  session_defer "session_stop_pid $!"
  compositor_pid $! || return 1
  session_wait 60 grep -q 'xserver listening on display' "$log" || { echo "weston started no Xwayland" >&2; return 1; }
  DISPLAY=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$log" | tail -1)
  export DISPLAY
  unset XAUTHORITY
  session_wait 60 xdpyinfo >/dev/null 2>&1
}
# What weston shows: its frame window less the shadow.
outer_rect() {
  local frame
  frame=$(xwininfo -children -id "$CLOCK_WIN" | awk '/Parent window id/ {print $4}')
  xwininfo -id "$frame" | awk -v s="$weston_shadow" '
    /Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF}
    /Width:/ {w = $NF} /Height:/ {h = $NF}
    END {print x + s, y + s, w - 2 * s, h - 2 * s}'
}
# weston moves and closes a window only by a pointer on its frame, and its headless backend has
# no pointer (XTEST's makes its Xwayland crash): the close here is the session's, SIGTERM.
desktop_can_move() { false; }
desktop_move() { return 1; }
desktop_close() {
  kill -TERM "$CLOCK_PID"
  await_clock_exit
}
desktop_end_code() { echo '0|1'; }
