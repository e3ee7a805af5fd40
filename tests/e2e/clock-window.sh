# shellcheck shell=bash
# shellcheck disable=SC2034 # CLOCK_WIN and CLOCK_RC are read by the scripts that source this
# The clock's window as a user sees it, for the end-to-end scripts. Source after session.sh
# and checks.sh; the script sets CLOCK_PID to the program it started, then:
#   find_window [PID]      sets CLOCK_WIN to a visible window titled 時計 (of PID, if given)
#   outer_rect             prints "x y w h" of CLOCK_WIN's frame: by the frame extents the window
#                          manager states, else the window that holds it
#   check_rect WHAT RECT   checks outer_rect against "x y w h"
#   window_painted         CLOCK_WIN shows a drawn face: more than a few colours
#   clock_settled          the window manager, the X server and CLOCK_PID have handled all they
#                          were sent, and the server what the clock sent: after a move the
#                          clock knows of it, after a resize the server has its new face
#   close_clock            asks to close CLOCK_WIN, as its close button does, and waits for
#                          CLOCK_PID to end; sets CLOCK_RC to its exit code or "timeout"
#   drag X Y DX DY         drags with the left button from (X, Y) by (DX, DY)

find_window() {
  local owner=()
  # Without --all, xdotool matches a window that meets either condition.
  [[ $# -gt 0 ]] && owner=(--all --pid "$1")
  CLOCK_WIN=$(xdotool search --onlyvisible "${owner[@]}" --name '^時計$' 2>/dev/null | head -1)
  [[ -n $CLOCK_WIN ]]
}

outer_rect() {
  local extents
  extents=$(xprop -id "$CLOCK_WIN" -notype _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.* = //p' | tr -d ,)
  if [[ -n $extents ]]; then
    # The frame the user sees: the window manager's frame may hold more, such as mutter's
    # invisible borders for resizing.
    xwininfo -id "$CLOCK_WIN" | awk -v extents="$extents" '
      /Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF}
      /Width:/ {w = $NF} /Height:/ {h = $NF}
      END {split(extents, e, " "); print x - e[1], y - e[3], w + e[1] + e[2], h + e[3] + e[4]}'
    return
  fi
  local window=$CLOCK_WIN parent
  while parent=$(xwininfo -children -id "$window" | awk '/Parent window id/ {print $4}') &&
    [[ -n $parent && $(xwininfo -id "$parent" | grep -c 'the root window') -eq 0 ]]; do
    window=$parent
  done
  xwininfo -id "$window" | awk '
    /Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF}
    /Width:/ {w = $NF} /Height:/ {h = $NF} /Border width/ {b = $NF}
    END {print x - b, y - b, w + 2 * b, h + 2 * b}'
}

check_rect() {
  local actual
  actual=$(outer_rect)
  if [[ $actual == "$2" ]]; then pass "$1"; else fail "$1: outer rectangle $actual, not $2"; fi
}

window_painted() {
  import -window "$CLOCK_WIN" "$SESSION_TMP/probe.png" 2>/dev/null &&
    (($(convert "$SESSION_TMP/probe.png" -format %k info:) > 16))
}

# shellcheck disable=SC2153 # CLOCK_PID is the script's
clock_settled() {
  session_settled ${SESSION_WM_PID:+"$SESSION_WM_PID"} "$SESSION_XVFB_PID" "$CLOCK_PID" "$SESSION_XVFB_PID"
}

close_clock() {
  wmctrl -ic "$CLOCK_WIN"
  await_clock_exit
}

# Waits up to 30 s for the clock to end: CLOCK_RC is its exit code, or "timeout" once it has
# been stopped.
await_clock_exit() {
  if session_wait 30 sh -c "! kill -0 $CLOCK_PID 2>/dev/null"; then
    wait "$CLOCK_PID"
    CLOCK_RC=$?
  else
    CLOCK_RC=timeout
    session_stop_pid "$CLOCK_PID"
  fi
}

# drag X Y DX DY: presses the left button at (X, Y) and moves the pointer by (DX, DY) in steps,
# as a hand does, so that the window manager sees a drag.
drag() {
  local x=$1 y=$2 dx=$3 dy=$4 i
  xdotool mousemove --sync "$x" "$y" mousedown 1
  for i in 1 2 3 4; do
    xdotool mousemove --sync $((x + dx * i / 4)) $((y + dy * i / 4))
    sleep 0.05
  done
  xdotool mouseup 1
}
