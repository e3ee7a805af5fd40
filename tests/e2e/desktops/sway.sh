# shellcheck shell=bash
# shellcheck disable=SC2034,SC2153,SC2154 # shares its variables with desktops.sh
# sway (wlroots), on a headless output, with Xwayland. It centres a floating X11 window whatever
# position the window asks for, and keeps its size; the test floats the clock, as a user would,
# and has sway draw no border, which it would draw outside the window without telling it. sway
# refuses to run as root: it runs as nobody, and lets root's clients in to its Xwayland.
DESKTOP_KIND=compositor
sway_user=65534
desktop_up() {
  local home
  chmod 0755 "$SESSION_TMP"
  home=$(mktemp -d "$SESSION_TMP/sway.XXXXXX")
  mkdir -m 0700 "$home/runtime"
  cat >"$home/config" <<CONFIG
xwayland enable
for_window [title="^時計$"] floating enable, border none
exec xhost +si:localuser:root && echo "\$DISPLAY" >"$home/display"
CONFIG
  chown -R "$sway_user:$sway_user" "$home"
  export XDG_RUNTIME_DIR=$home/runtime
  # sway makes its socket where SWAYSOCK says, if set: the one of the sway before.
  unset SWAYSOCK
  HOME=$home WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
    setpriv --reuid=$sway_user --regid=$sway_user --clear-groups \
    sway -c "$home/config" >>"$home/log" 2>&1 &
  compositor_pid $! || return 1
  session_wait 60 _sway_answers || { echo "sway does not answer" >&2; return 1; }
  session_wait 60 _session_has_line "$home/display" || { echo "sway started no Xwayland" >&2; return 1; }
  DISPLAY=$(<"$home/display")
  export DISPLAY SWAYSOCK
}
_sway_answers() {
  SWAYSOCK=$(ls "$XDG_RUNTIME_DIR"/sway-ipc.*."$DESKTOP_PID".sock 2>/dev/null) &&
    SWAYSOCK=$SWAYSOCK swaymsg -t get_version >/dev/null 2>&1
}
# The clock's node in sway's tree, as JSON.
_sway_node() {
  swaymsg -t get_tree | jq -e --argjson pid "$CLOCK_PID" '.. | objects | select(.pid? == $pid)'
}
desktop_framed() { _sway_node | jq -e '.type == "floating_con"' >/dev/null 2>&1; }
# Where sway puts a floating window of the stored size: in the middle of the workspace.
DESKTOP_PLACES="centred, at the stored size"
desktop_placed() {
  local x y w h
  read -r x y w h <<<"$1"
  swaymsg -t get_workspaces | jq -r --argjson w "$w" --argjson h "$h" \
    '.[] | select(.focused) | .rect | "\(.x + ((.width - $w) / 2 | floor)) \(.y + ((.height - $h) / 2 | floor)) \($w) \($h)"'
}
desktop_move() {
  swaymsg "[pid=$CLOCK_PID] move position $1 $2" >/dev/null
  session_wait 15 stands_at "$@"
}
desktop_close() {
  swaymsg "[pid=$CLOCK_PID] kill" >/dev/null
  await_clock_exit
}
desktop_end_code() { echo '0|1'; }
