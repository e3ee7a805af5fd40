#!/usr/bin/env bash
# The Linux program on a private X display under openbox, driven as a user would drive it:
# placement file on first run, stored, and read-only; what the face shows at a known time;
# the face following a resize. Usage: x11.sh PATH-TO-CLOCK
# face_point prints "X Y", meant to become two arguments.
# shellcheck disable=SC2046
set -uo pipefail

clock_binary=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=desktop.sh
source "$here/desktop.sh"

convert=/usr/bin/convert

session_start 1280x1024 || exit 1
session_tmpdir
export TZ=UTC

# --- the program -------------------------------------------------------------------------------

# start_clock DIR [COMMAND-PREFIX...]: runs a copy of the program in DIR (its placement file
# is DIR/clock.ini) and waits until its window shows a painted face. Sets CLOCK_PID, CLOCK_WIN.
start_clock() {
  local dir=$1
  shift
  cp "$clock_binary" "$dir/clock"
  "$@" "$dir/clock" 2>"$dir/stderr" &
  CLOCK_PID=$!
  session_defer "session_stop_pid $CLOCK_PID"
  CLOCK_WIN=
  if ! session_wait 60 find_window "$CLOCK_PID"; then
    fail "the window of $dir/clock appears"
    return 1
  fi
  session_wait 60 painted || fail "the window of $dir/clock is painted"
}

# Until the first paint the window shows what lay beneath it: the black root.
painted() {
  screenshot "$SESSION_TMP/probe.png" && [[ $(pixel "$SESSION_TMP/probe.png" 3 3) == "240 240 240" ]]
}

# --- what the screen shows ---------------------------------------------------------------------

client_size() { xwininfo -id "$CLOCK_WIN" | awk '/Width:/ {w = $NF} /Height:/ {h = $NF} END {print w, h}'; }

screenshot() { import -window "$CLOCK_WIN" "$1" 2>/dev/null; }

# pixel FILE X Y: "R G B" in 0..255.
pixel() {
  "$convert" "$1" -format "%[fx:int(255*p{$2,$3}.r+.5)] %[fx:int(255*p{$2,$3}.g+.5)] %[fx:int(255*p{$2,$3}.b+.5)]" info:
}

# near FILE X Y KIND [R]: some pixel within R (3) of (X, Y) is of KIND (red, blue, black,
# dark). Thin lines are antialiased over two pixels, so their colour shows only nearly pure.
near() {
  local file=$1 x=$2 y=$3 kind=$4 r=${5:-3}
  "$convert" "$file" -crop "$((2 * r + 1))x$((2 * r + 1))+$((x - r))+$((y - r))" +repage -depth 8 txt:- |
    awk -v kind="$kind" -F'[(),]' '
      NR > 1 {
        r = $(NF - 3) + 0; g = $(NF - 2) + 0; b = $(NF - 1) + 0
        if (kind == "red" && r > 150 && r - g > 70 && r - b > 70) found = 1
        if (kind == "blue" && b > 150 && b - r > 70 && b - g > 70) found = 1
        if (kind == "black" && r < 60 && g < 60 && b < 60) found = 1
        if (kind == "dark" && r + g + b < 400) found = 1
      }
      END {exit !found}'
}

# Points of the face, for a client W × H: the face is the largest centred square.
# face_point W H ANGLE FRACTION: the point at FRACTION of the face's radius from the centre,
# ANGLE degrees clockwise from 3 o'clock.
face_point() {
  awk -v w="$1" -v h="$2" -v a="$3" -v f="$4" 'BEGIN {
    c = (w < h) ? w : h; r = c / 2; t = a * atan2(0, -1) / 180
    printf "%d %d\n", w / 2 + f * r * cos(t), h / 2 + f * r * sin(t) }'
}

# --- first run: no placement file --------------------------------------------------------------

dir=$SESSION_TMP/first
mkdir -p "$dir"
if start_clock "$dir"; then
  check_rect "first run: outer rectangle at the top-left corner, 200 x 160" "0 0 200 160"
  read -r ow oh < <(outer_rect | cut -d' ' -f3-)
  read -r cw ch < <(client_size)
  check "first run: client area is the outer rectangle less the frame" \
    test "$cw" -lt "$ow" -a "$ch" -lt "$oh" -a "$cw" -gt 0 -a "$ch" -gt 0
  check "first run: the window's name is 時計" \
    test "$(xprop -id "$CLOCK_WIN" _NET_WM_NAME)" = '_NET_WM_NAME(UTF8_STRING) = "時計"'
  check "first run: WM_CLASS is the program's file name and the class of the desktop entry" \
    test "$(xprop -id "$CLOCK_WIN" WM_CLASS)" = 'WM_CLASS(STRING) = "clock", "TokeiClock"'
  check "first run: the window has an icon" bash -c "xprop -id $CLOCK_WIN _NET_WM_ICON | grep -q 'Icon (16 x 16)'"
  check "first run: the window names its process" \
    test "$(xprop -id "$CLOCK_WIN" _NET_WM_PID)" = "_NET_WM_PID(CARDINAL) = $CLOCK_PID"
  close_clock
  check "first run: close ends the program with exit code 0" test "$CLOCK_RC" = 0
  check "first run: close writes X, Y, W, H in CRLF lines" \
    cmp -s "$dir/clock.ini" <(printf '[Form]\r\nX=0\r\nY=0\r\nW=200\r\nH=160\r\n')
fi

# --- a stored placement, then moved and resized by the user ------------------------------------

dir=$SESSION_TMP/stored
mkdir -p "$dir"
printf '[Form]\r\nX=100\r\nY=80\r\nW=300\r\nH=250\r\n' >"$dir/clock.ini"
if start_clock "$dir"; then
  check_rect "stored placement: applied to the outer rectangle" "100 80 300 250"
  # The title bar's middle, away from the buttons at either end.
  drag 250 90 60 40
  session_wait 20 rect_is "160 120 300 250"
  check_rect "user move: the window follows the pointer" "160 120 300 250"
  # The frame's bottom-right grip.
  drag $((160 + 300 - 2)) $((120 + 250 - 2)) 50 30
  session_wait 20 rect_is "160 120 350 280"
  check_rect "user resize: the frame follows the pointer" "160 120 350 280"
  read -r x y w h < <(outer_rect)
  close_clock
  check "stored placement: close ends the program with exit code 0" test "$CLOCK_RC" = 0
  check "stored placement: the moved and resized rectangle is written back" \
    cmp -s "$dir/clock.ini" <(printf '[Form]\r\nX=%d\r\nY=%d\r\nW=%d\r\nH=%d\r\n' "$x" "$y" "$w" "$h")
fi

# --- a read-only placement file ----------------------------------------------------------------

dir=$SESSION_TMP/readonly
mkdir -p "$dir"
printf '[Form]\r\nX=40\r\nY=30\r\nW=320\r\nH=240\r\n' >"$dir/clock.ini"
cp "$dir/clock.ini" "$dir/expected.ini"
chmod 0444 "$dir/clock.ini"
if start_clock "$dir"; then
  check_rect "read-only file: applied" "40 30 320 240"
  drag 200 40 30 20
  session_wait 20 rect_is "70 50 320 240"
  close_clock
  check "read-only file: close ends the program with exit code 0" test "$CLOCK_RC" = 0
  check "read-only file: unchanged after close" cmp -s "$dir/clock.ini" "$dir/expected.ini"
  check "read-only file: still mode 0444" test "$(stat -c %a "$dir/clock.ini")" = 444
fi

# --- the face at a known time, then a second later ---------------------------------------------

dir=$SESSION_TMP/face
mkdir -p "$dir"
printf '[Form]\r\nX=0\r\nY=0\r\nW=500\r\nH=440\r\n' >"$dir/clock.ini"
# The program sees a wall clock that stands still at whatever the test writes into a file.
faketime_library=$(compgen -G '/usr/lib/*/faketime/libfaketime.so.1' | head -1)
time_file=$dir/time
set_time() { echo "2024-03-10 $1" >"$time_file"; }
# 10:08:30: hour hand near 10, minute hand between 1 and 2, second hand straight down.
set_time 10:08:30
if start_clock "$dir" env LD_PRELOAD="$faketime_library" FAKETIME_TIMESTAMP_FILE="$time_file" \
  FAKETIME_NO_CACHE=1 FAKETIME_DONT_FAKE_MONOTONIC=1; then
  screenshot "$dir/face.png"
  read -r w h < <(client_size)
  at() { near "$dir/face.png" $(face_point "$w" "$h" "$1" "$2") "$3" "${4:-3}"; }
  check "face: the hour hand is black and points near 10" at 213.5 0.35 black
  check "face: the minute hand is blue and points at 8 minutes" at -42 0.55 blue
  check "face: the second hand is red and points down" at 90 0.6 red
  check "face: the dial is filled light grey where no hand points" \
    test "$(pixel "$dir/face.png" $(face_point "$w" "$h" 45 0.55))" = "224 224 224"
  check "face: beside the dial lies the window background" test "$(pixel "$dir/face.png" 2 $((h / 2)))" = "240 240 240"
  for numeral in "12 -90" "3 0" "6 90" "9 180"; do
    read -r n a <<<"$numeral"
    check "face: numeral $n stands at its place" at "$a" 0.85 dark $((h / 40))
  done

  # Twelve seconds on, the next tick turns the second hand to between 8 and 9.
  set_time 10:08:42
  moved() { screenshot "$dir/later.png" && near "$dir/later.png" $(face_point "$w" "$h" 162 0.6) red; }
  check "face: a later screenshot shows the second hand at 42 s" session_wait 20 moved
  left_30() { ! near "$dir/later.png" $(face_point "$w" "$h" 90 0.6) red; }
  check "face: the second hand has left 30 s" left_30

  # --- resize: the face is laid out again in the new largest centred square --------------------
  read -r x y ow oh < <(outer_rect)
  drag $((x + ow - 2)) $((y + oh - 2)) 200 -150
  session_wait 20 rect_is "$x $y $((ow + 200)) $((oh - 150))"
  clock_settled
  screenshot "$dir/wide.png"
  read -r w h < <(client_size)
  left=$(((w - h) / 2))
  check "resize: the window became wider than tall" test "$w" -gt "$h"
  check "resize: background left of the face" test "$(pixel "$dir/wide.png" $((left - 4)) $((h / 2)))" = "240 240 240"
  check "resize: the dial's outline at the square's left edge" near "$dir/wide.png" $((left + 1)) $((h / 2)) dark
  check "resize: the dial's outline at the square's right edge" near "$dir/wide.png" $((left + h - 2)) $((h / 2)) dark
  check "resize: background right of the face" test "$(pixel "$dir/wide.png" $((left + h + 4)) $((h / 2)))" = "240 240 240"
  wide_at() { near "$dir/wide.png" $(face_point "$w" "$h" "$1" "$2") "$3"; }
  check "resize: the hour hand starts from the new centre" wide_at 213.5 0.35 black
  check "resize: the minute hand starts from the new centre" wide_at -42 0.55 blue
  close_clock
fi

# --- no display --------------------------------------------------------------------------------

# stops_saying DISPLAY-VALUE TEXT: the program fails at once and its message names TEXT.
stops_saying() {
  local out
  out=$(DISPLAY=$1 timeout 10 "$clock_binary" 2>&1) && return 1
  [[ $out == *"$2"* ]]
}
check "no display: the program stops and says DISPLAY is not set" stops_saying "" "DISPLAY is not set"
check "unreachable display: the program stops and names the display" stops_saying ":9999" '":9999"'

# Screenshots outlive the run when asked for, to look at after a failure.
if [[ -n ${E2E_ARTIFACTS:-} ]]; then
  mkdir -p "$E2E_ARTIFACTS"
  cp "$SESSION_TMP"/face/*.png "$E2E_ARTIFACTS"/ 2>/dev/null
  for run in "$SESSION_TMP"/*/stderr; do cp "$run" "$E2E_ARTIFACTS/$(basename "$(dirname "$run")").stderr"; done
fi
checks_summary
