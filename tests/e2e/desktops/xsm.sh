# shellcheck shell=bash
# shellcheck disable=SC2034,SC2153,SC2154 # shares its variables with desktops.sh
# X's own session manager, xsm, on Xvfb, with openbox as its window manager; its buttons are
# pressed with xdotool as a user would. When it restores a session it starts the window manager
# and its clients together, so that the clock maps before it is framed.
desktop_up() {
  session_xvfb 1280x1024 || return 1
  DESKTOP_PID=$SESSION_XVFB_PID
  export DISPLAY=$SESSION_DISPLAY
}
# xsm_start [NAME]: xsm with the session NAME, or the default one of ~/.xsmstartup, until its
# window shows; its children reach it by the address it gives them.
xsm_start() {
  unset SESSION_MANAGER
  xsm ${1:+-session "$1"} >>"$SESSION_TMP/xsm.log" 2>&1 &
  XSM_PID=$!
  session_defer "session_stop_pid $XSM_PID"
  session_wait 60 _xsm_window || { echo "xsm shows no window" >&2; return 1; }
}
_xsm_window() { XSM_WIN=$(xdotool search --onlyvisible --class XSm 2>/dev/null | head -1) && [[ -n $XSM_WIN ]]; }
# _xsm_child WINDOW COLUMN ROW: the root position of the middle of the widget in that column and
# row (from 1, by their positions) of the form that WINDOW holds.
_xsm_child() {
  xwininfo -tree -id "$1" | awk -v col="$2" -v row="$3" '
    # The widgets of the form, two levels below the shell.
    match($0, /^ +0x/) && RLENGTH == 10 {
      split($(NF - 1), g, /[x+]/); split($NF, a, /\+/)
      n++; w[n] = g[1]; h[n] = g[2]; x[n] = g[3]; y[n] = g[4]; ax[n] = a[2]; ay[n] = a[3]
    }
    # The k-th smallest of the distinct values of v[i] for the i that keep[i] holds.
    function nth(v, keep, k,   i, j, rank, seen) {
      for (i = 1; i <= n; i++) if (keep[i]) seen[v[i]] = 1
      for (i = 1; i <= n; i++) {
        if (!keep[i]) continue
        rank = 1
        for (j in seen) if (j + 0 < v[i] + 0) rank++
        if (rank == k) return v[i]
      }
    }
    END {
      for (i = 1; i <= n; i++) all[i] = 1
      cy = nth(y, all, row)
      for (i = 1; i <= n; i++) inRow[i] = y[i] == cy
      cx = nth(x, inRow, col)
      for (i = 1; i <= n; i++)
        if (inRow[i] && x[i] == cx) print ax[i] + int(w[i] / 2), ay[i] + int(h[i] / 2)
    }' | head -1
}
_click_at() { xdotool mousemove --sync "$1" "$2" click 1; }
_popup_window() { POPUP=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1) && [[ -n $POPUP ]]; }
# A checkpoint of the session under NAME, through xsm's Checkpoint dialog.
xsm_checkpoint() {
  # shellcheck disable=SC2046 # two numbers
  _click_at $(_xsm_child "$XSM_WIN" 1 2) || return 1
  session_wait 15 _popup_window Checkpoint || return 1
  # shellcheck disable=SC2046
  _click_at $(_xsm_child "$POPUP" 2 1) && xdotool type "$1" || return 1
  # shellcheck disable=SC2046
  _click_at $(_xsm_child "$POPUP" 1 4)
  session_wait 30 _xsm_saved "$1"
}
_xsm_saved() { grep -q -- '--sm-client-id' "$HOME/.XSM-$1" 2>/dev/null; }
# xsm_shutdown ENTRY: the Shutdown menu's ENTRY (1: with a checkpoint, whose dialog keeps the
# session's name, 2: immediately).
xsm_shutdown() {
  local x y
  read -r x y <<<"$(_xsm_child "$XSM_WIN" 2 2)"
  xdotool mousemove --sync "$x" "$y" mousedown 1
  # The menu drops from under the button, one entry of the button's height and a little more
  # below another.
  session_wait 15 _xsm_menu || { xdotool mouseup 1; return 1; }
  xdotool mousemove --sync "$((MENU_X + 20))" "$((MENU_Y + MENU_H * (2 * $1 - 1) / 4))" mouseup 1
  ((${1} == 1)) || return 0
  session_wait 15 _popup_window Shutdown || return 1
  # shellcheck disable=SC2046 # two numbers
  _click_at $(_xsm_child "$POPUP" 1 4)
}
# The menu is a window of xsm's own on the root, unnamed: one that xsm's client made (the high
# bits of its id), not 1 by 1.
_xsm_menu() {
  local id geometry
  while read -r id geometry; do
    (((id & ~0x1fffff) == (XSM_WIN & ~0x1fffff))) || continue
    [[ $geometry =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || continue
    MENU_H=${BASH_REMATCH[2]} MENU_X=${BASH_REMATCH[3]} MENU_Y=${BASH_REMATCH[4]}
    ((MENU_H > 30)) && return 0
  done < <(xwininfo -root -children | awk '/^ +0x/ && $2 == "(has" {print $1, $(NF - 1)}')
  return 1
}
_xsm_gone() { ! kill -0 "$XSM_PID" 2>/dev/null; }
_clock_gone() { ! kill -0 "$CLOCK_PID" 2>/dev/null; }
_session_clock() { CLOCK_PID=$(pgrep -n -f "^$dir/clock( |\$)") && find_window "$CLOCK_PID"; }
_sm_client_id() { xprop -id "$CLOCK_WIN" -notype SM_CLIENT_ID 2>/dev/null | sed -n 's/.* = "\(.*\)"/\1/p'; }
desktop_session_end() {
  desktop_up || return 1
  printf 'openbox --config-file /dev/null\n%s\n' "$dir/clock" >"$HOME/.xsmstartup"
  xsm_start || return 1
  if ! session_wait 60 _session_clock || ! session_wait 30 desktop_framed; then
    fail "the window appears in the session"
    return
  fi
  settles_at "in the session: the frame stands where it was stored" "$placement"
  move_to 140 90 || fail "the window is moved"
  seen=$(outer_rect)
  xsm_checkpoint e2e || fail "xsm saves the session"
  saved_id=$(_sm_client_id)
  xsm_shutdown 1 || fail "xsm's menu: Shutdown, With Checkpoint"
  check "shut down with a checkpoint: the clock ends" session_wait 30 _clock_gone
  check "shut down with a checkpoint: the placement written is the frame seen, $seen" \
    test "$(stored "$dir/clock.ini")" = "$seen"
  session_wait 30 _xsm_gone || fail "xsm ends"

  xsm_start e2e || return 1
  if ! session_wait 60 _session_clock || ! session_wait 30 desktop_framed; then
    fail "xsm restores the clock"
    return
  fi
  settles_at "restored with its window manager: the frame stands where it was stored" "$seen"
  check "restored: the clock gives its client id back ($saved_id)" test "$(_sm_client_id)" = "$saved_id"
  seen=$(outer_rect)
  xsm_shutdown 2 || fail "xsm's menu: Shutdown, Immediately"
  check "shut down immediately: the clock ends" session_wait 30 _clock_gone
  check "shut down immediately: the placement written is the frame seen, $seen" \
    test "$(stored "$dir/clock.ini")" = "$seen"
  check "no text of Xlib's on stderr" sh -c "! grep -q 'X Error\|X_\|Xlib' '$SESSION_TMP/xsm.log'"
}
