# shellcheck shell=bash
# What every end-to-end script of the clock's window sources: the private display and its
# clean-up (session.sh), the pass/fail bookkeeping (checks.sh) and the clock's window as a user
# sees it (clock-window.sh). Source this file; see each of them for what it offers. Besides:
#   copy_clock DIR RECT  a copy of $clock_binary in DIR with the placement "x y w h" stored
#   stored FILE          prints the placement FILE holds as "x y w h"
#   move_to X Y          has the window manager move CLOCK_WIN's frame to (X, Y) and waits until
#                        it stands there
#   stands_at X Y        CLOCK_WIN's frame stands at (X, Y)
#   rect_is RECT         CLOCK_WIN's frame is "x y w h"
#   moved_from RECT      CLOCK_WIN's frame is no longer at "x y w h"
_desktop_here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=session.sh
source "$_desktop_here/session.sh"
# shellcheck source=checks.sh
source "$_desktop_here/checks.sh"
# shellcheck source=clock-window.sh
source "$_desktop_here/clock-window.sh"

copy_clock() {
  local x y w h
  read -r x y w h <<<"$2"
  mkdir -p "$1"
  cp "$clock_binary" "$1/clock"
  printf '[Form]\r\nX=%s\r\nY=%s\r\nW=%s\r\nH=%s\r\n' "$x" "$y" "$w" "$h" >"$1/clock.ini"
}

stored() {
  awk -F= 'tolower($1) == "x" {x = $2} tolower($1) == "y" {y = $2} tolower($1) == "w" {w = $2}
           tolower($1) == "h" {h = $2} END {print x, y, w, h}' "$1" 2>/dev/null | tr -d '\r'
}

move_to() {
  wmctrl -ir "$CLOCK_WIN" -e "0,$1,$2,-1,-1"
  session_wait 30 stands_at "$@"
}

stands_at() { [[ $(outer_rect) == "$1 $2 "* ]]; }

rect_is() { [[ $(outer_rect) == "$1" ]]; }

moved_from() { [[ $(outer_rect) != "$1" ]]; }
