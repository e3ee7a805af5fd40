# shellcheck shell=bash
# sway (wlroots), on a headless output, with Xwayland. It centres a floating X11 window whatever
# position the window asks for, and keeps its size; the test floats the clock, as a user would,
# and draws no border, which sway would draw outside the window without telling it.
DESKTOP_KIND=compositor
desktop_up() {
  cat >"$SESSION_TMP/sway.config" <<CONFIG
xwayland enable
default_floating_border none
for_window [title="^時計$"] floating enable
exec echo "\$DISPLAY" >"$SESSION_TMP/sway.display"
CONFIG
  WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
    sway -c "$SESSION_TMP/sway.config" >>"$SESSION_TMP/sway.log" 2>&1 &
  compositor_pid $! || return 1
  export SWAYSOCK
  session_wait 60 _sway_answers || { echo "sway does not answer" >&2; return 1; }
  session_wait 60 _session_has_line "$SESSION_TMP/sway.display" || return 1
  DISPLAY=$(<"$SESSION_TMP/sway.display")
  export DISPLAY
}
_sway_answers() {
  SWAYSOCK=$(ls "$XDG_RUNTIME_DIR"/sway-ipc.*."$DESKTOP_PID".sock 2>/dev/null) && swaymsg -t get_version >/dev/null 2>&1
}
# The clock's node in sway's tree, as JSON.
_sway_node() {
  swaymsg -t get_tree | jq -e --argjson pid "$CLOCK_PID" '.. | objects | select(.pid? == $pid)'
}
desktop_framed() { _sway_node | jq -e '.type == "floating_con"' >/dev/null 2>&1; }
# Where sway puts a floating window of the stored size: in the middle of the workspace.
desktop_placed() {
  local x y w h
  read -r x y w h <<<"$1"
  swaymsg -t get_workspaces | jq -r --argjson w "$w" --argjson h "$h" \
    '.[] | select(.focused) | .rect | "\(.x + ((.width - $w) / 2 | floor)) \(.y + ((.height - $h) / 2 | floor)) \($w) \($h)"'
}
desktop_move() {
  swaymsg "[pid=$CLOCK_PID] move position $1 $2" >/dev/null
  _stands_at() { [[ $(outer_rect) == "$1 $2 "* ]]; }
  session_wait 5 _stands_at "$@"
}
desktop_close() {
  swaymsg "[pid=$CLOCK_PID] kill" >/dev/null
  await_clock_exit
}
desktop_end_code() { echo '0|1'; }
