# shellcheck shell=bash
# weston, on its headless backend, with Xwayland, which it starts at the first X client. It places
# a window by the geometry it was created with and ignores a move made before the window maps;
# at its end it destroys its frames and the windows inside them.
DESKTOP_KIND=compositor
desktop_up() {
  : >"$SESSION_TMP/weston.log"
  weston --backend=headless-backend.so --width=1280 --height=800 --xwayland --socket=weston-e2e \
    --log="$SESSION_TMP/weston.log" >/dev/null 2>&1 &
  compositor_pid $! || return 1
  session_wait 60 _weston_display || { echo "weston started no X server" >&2; return 1; }
  session_wait 60 xdpyinfo >/dev/null 2>&1
}
_weston_display() {
  DISPLAY=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$SESSION_TMP/weston.log" 2>/dev/null | tail -1)
  export DISPLAY
  [[ -n $DISPLAY ]]
}
desktop_can_move() { false; }
desktop_end_code() { echo '0|1'; }
# weston states no frame extents, so the frame a program can know of is its own window: that is
# what it must keep.
outer_rect() {
  xwininfo -id "$CLOCK_WIN" | awk '/Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF}
    /Width:/ {w = $NF} /Height:/ {h = $NF} END {print x, y, w, h}'
}
