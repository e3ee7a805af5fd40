# shellcheck shell=bash
# The clock's window under Wine as the program sees it, not only as X shows it: Wine tells the
# program of a move by the window system in its own time, after the X window has moved, and
# drops a move that crosses its own configuration of the window, as while it maps. Source after
# desktop.sh and wine-prefix.sh, call wine_window_start, then:
#   wine_window_start TOOL CLASS   TOOL is await-window-rect.exe, CLASS the clock's window class
#   wine_sees X Y W H [SECONDS]    waits up to SECONDS (30) until the program's window has this
#                                  outer rectangle (GetWindowRect); sets WINE_SEEN to the one
#                                  it last had, or "no window"
#   wine_move_to X Y W H           the window system moves CLOCK_WIN to X, Y; waits until the
#                                  program has it at X Y W H, moving it again if Wine dropped it

wine_window_start() {
  _wine_window_class=$2
  wine_user_dir "$SESSION_TMP/tools"
  _wine_window_tool=$SESSION_TMP/tools/await-window-rect.exe
  cp "$1" "$_wine_window_tool"
}

wine_sees() {
  WINE_SEEN=$(wine_env wine "$_wine_window_tool" "$_wine_window_class" "$1" "$2" "$3" "$4" "${5:-30}" |
    tr -d '\r')
  [[ $WINE_SEEN == "$1 $2 $3 $4" ]]
}

# A dropped move never reaches the program, and Wine puts the X window back a moment later, as
# it mostly does with the first move after the window maps: each move is given two seconds more
# than the one before, to show in X and then to reach the program, over two minutes in all.
_wine_x_at() { [[ $(outer_rect) == "$1 $2 "* ]]; }
wine_move_to() {
  local i
  for i in 1 2 3 4 5 6 7 8; do
    WINE_SEEN=
    xdotool windowmove "$CLOCK_WIN" "$1" "$2"
    if session_wait $((2 * i)) _wine_x_at "$1" "$2" && wine_sees "$@" $((2 * i)); then return 0; fi
    echo "move $i to $1 $2: X has the window at $(outer_rect), the program at ${WINE_SEEN:-?}; moving again"
  done
  return 1
}
