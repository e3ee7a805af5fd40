#!/usr/bin/env bash
# clock.exe under Wine on a private X display, driven as a user would drive it: the placement
# file on the first run, stored, partial, hexadecimal, read-only and after closing minimised;
# what the face shows at a known time, a few seconds later and after a resize; the look that
# the Windows version brings; a screen at 150 %.
# Usage: wine.sh PATH-TO-CLOCK.EXE PATH-TO-AWAIT-WINDOW-RECT.EXE WINDOW-CLASS
set -uo pipefail

clock_exe=$(realpath "$1")
await_rect_exe=$(realpath "$2")
window_class=$3
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=desktop.sh
source "$here/desktop.sh"

convert=/usr/bin/convert

session_start 1280x1024 || exit 1
session_tmpdir

# --- Wine, as an ordinary user -----------------------------------------------------------------

# shellcheck source=wine-prefix.sh
source "$here/wine-prefix.sh"
# place_file DIR FORMAT [ARGUMENTS]: DIR/clock.ini as printf makes it, owned by Wine's user.
place_file() {
  local dir=$1
  shift
  wine_user_dir "$dir"
  # shellcheck disable=SC2059 # callers pass printf formats
  printf "$@" >"$dir/clock.ini"
  wine_owned "$dir/clock.ini"
}
wine_prefix_start "$(dirname "$clock_exe")"
registry add 'HKCU\Software\Wine' /v Version /d win7
# shellcheck source=wine-window.sh
source "$here/wine-window.sh"
wine_window_start "$await_rect_exe" "$window_class"

# --- the program -------------------------------------------------------------------------------

# start_clock DIR [COMMAND-PREFIX...]: runs a copy of clock.exe in DIR (its placement file is
# DIR/clock.ini) and waits until its window shows a painted face. Sets CLOCK_PID, CLOCK_WIN.
start_clock() {
  local dir=$1
  shift
  wine_user_dir "$dir"
  cp "$clock_exe" "$dir/clock.exe"
  # CreateProcess takes no program path of 260 characters or more: Wine starts that one itself.
  local run=("${wine_run[@]}")
  ((${#dir} + 13 < 260)) || run=(wine)
  wine_env "$@" "${run[@]}" "$dir/clock.exe" >"$dir/wine.log" 2>&1 &
  CLOCK_PID=$!
  session_defer "session_stop_pid $CLOCK_PID"
  CLOCK_WIN=
  # Wine's start and first frame take long on a loaded machine.
  if ! session_wait 120 find_window; then
    fail "the window of $dir/clock.exe appears"
    return 1
  fi
  session_wait 120 painted || fail "the window of $dir/clock.exe is painted"
}

painted() {
  screenshot "$SESSION_TMP/probe.png" && [[ $(face "$SESSION_TMP/probe.png" disk) != none ]]
}

# --- what the screen shows ---------------------------------------------------------------------

# check_placement WHAT FILE X Y W H: the placement file holds exactly these lines.
check_placement() {
  if cmp -s "$2" <(printf '[Form]\r\nX=%d\r\nY=%d\r\nW=%d\r\nH=%d\r\n' "$3" "$4" "$5" "$6"); then
    pass "$1"
  else
    fail "$1: the file holds $(tr '\r\n' ' ;' <"$2" 2>/dev/null || echo nothing)"
  fi
}

screenshot() {
  rm -f "$1.facts"
  import -window "$CLOCK_WIN" "$1" 2>/dev/null
}

# The looks' window backgrounds: the older one has a faint band across it.
win7_background='244,244,244;245,245,244'
win8_background='240,240,240'
background=$win7_background

# face FILE [FACT [FIELD]]: what face.awk reads in a screenshot; all of it, the line of one
# fact ("hand red", "numeral 12", "disk"), or one field of that line (1 is the first value).
# Read once a screenshot, kept beside it.
face() {
  local facts=$1.facts
  if [[ ! -s $facts ]]; then
    "$convert" "$1" -alpha off -depth 8 -compress none ppm:- |
      awk -v background="$background" -f "$here/face.awk" >"$facts"
  fi
  if (($# == 1)); then cat "$facts"; return; fi
  local line
  line=$(grep -m1 "^$2\( \|$\)" "$facts")
  line=${line#"$2"}
  line=${line# }
  if (($# == 2)); then echo "$line"; else awk -v f="$3" '{print $f}' <<<"$line"; fi
}

pixel() { "$convert" "$1" -format "%[pixel:p{$2,$3}]" info: | sed 's/^srgb(\(.*\))$/\1/'; }

# near A B TOLERANCE: two directions in degrees differ by at most TOLERANCE.
near() {
  awk -v a="$1" -v b="$2" -v t="$3" 'BEGIN { d = (a - b) % 360; if (d < 0) d += 360
    if (d > 180) d = 360 - d; exit !(d <= t) }'
}

# The dial is a circle that fills the largest square centred in the client area.
check_layout() {
  local what=$1 file=$2 cl ct cr cb dl dt dr db
  read -r cl ct cr cb <<<"$(face "$file" client)"
  read -r dl dt dr db <<<"$(face "$file" disk)"
  local cw=$((cr - cl + 1)) ch=$((cb - ct + 1)) dw=$((dr - dl + 1)) dh=$((db - dt + 1))
  local side=$((cw < ch ? cw : ch))
  # The fill stops a pixel inside the dial's outline on either side.
  check "$what: the dial is round ($dw x $dh)" test $((dw - dh)) -ge -1 -a $((dw - dh)) -le 1
  check "$what: the dial fills the client's smaller side ($dw of $side)" \
    test $((side - 2 - dw)) -ge -1 -a $((side - 2 - dw)) -le 1
  check "$what: the dial is centred across" test $(((dl + dr) - (cl + cr))) -ge -1 -a $(((dl + dr) - (cl + cr))) -le 1
  check "$what: the dial is centred down" test $(((dt + db) - (ct + cb))) -ge -1 -a $(((dt + db) - (ct + cb))) -le 1
}

# check_hand WHAT FILE COLOUR DEGREES TOLERANCE
check_hand() {
  local angle
  angle=$(face "$2" "hand $3" 1)
  if [[ $angle != none ]] && near "$angle" "$4" "$5"; then
    pass "$1 ($angle degrees)"
  else
    fail "$1: the $3 hand points at $angle degrees, not $4"
  fi
}

check_numerals() {
  local what=$1 file=$2 n blank=()
  for n in 1 2 3 4 5 6 7 8 9 10 11 12; do
    (($(face "$file" "numeral $n" 1) >= 5)) || blank+=("$n")
  done
  check "$what: all twelve numerals stand at their places${blank[*]:+ (missing: ${blank[*]})}" test ${#blank[@]} = 0
  check "$what: nothing dark between the numerals" test "$(face "$file" gaps)" = 0
}

# Wine drops a configure event from the window manager that crosses one of its own, as right
# after the window maps. resize_to W H asks again until Wine draws its frame at that size: its
# client area then ends a border's width inside the X window, neither short of it nor cut off.
drawn_at() {
  local r b
  screenshot "$SESSION_TMP/size.png" || return 1
  read -r _ _ r b <<<"$(face "$SESSION_TMP/size.png" client)"
  [[ -n $b ]] && ((r >= $1 - 8 && r <= $1 - 3 && b >= $2 - 8 && b <= $2 - 3))
}
resize_to() {
  local i
  for i in 1 2 3 4 5 6; do
    xdotool windowsize "$CLOCK_WIN" "$1" "$2"
    # As for a move (wine_move_to): each try waits longer.
    session_wait $((2 * i)) drawn_at "$1" "$2" && return 0
    # Another size first, or the same request again would change nothing.
    xdotool windowsize "$CLOCK_WIN" $(($1 - 1)) "$2"
  done
  return 1
}

# --- first run: no placement file --------------------------------------------------------------

dir=$SESSION_TMP/first
if start_clock "$dir"; then
  check_rect "first run: outer rectangle at the top-left corner, 200 x 160" "0 0 200 160"
  check "first run: the caption is 時計" \
    test "$(xprop -id "$CLOCK_WIN" _NET_WM_NAME)" = '_NET_WM_NAME(UTF8_STRING) = "時計"'
  check "first run: the window has the program's icon" bash -c "xprop -id $CLOCK_WIN _NET_WM_ICON | grep -q 'Icon ('"
  screenshot "$dir/face.png"
  check_layout "first run" "$dir/face.png"
  check_numerals "first run" "$dir/face.png"
  close_clock
  check "first run: close ends the program with exit code 0" test "$CLOCK_RC" = 0
  check_placement "first run: close writes [Form] with X, Y, W, H" "$dir/clock.ini" 0 0 200 160
fi

# --- only DLLs of the system -------------------------------------------------------------------

# Direct2D, DirectWrite and shcore are no known DLLs: imported, they would be looked for beside
# the program first. They are loaded from the system folder instead, so files of their names
# planted beside a copy are never taken.
imports=$(x86_64-w64-mingw32-objdump -p "$clock_exe" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z\n' 'a-z ')
check "imports: no d2d1.dll, dwrite.dll or shcore.dll ($imports)" \
  bash -c "! grep -qwE 'd2d1\.dll|dwrite\.dll|shcore\.dll' <<<'$imports'"
dir=$SESSION_TMP/planted
wine_user_dir "$dir"
for dll in d2d1 dwrite shcore; do
  printf 'not a DLL' >"$dir/$dll.dll"
  wine_owned "$dir/$dll.dll"
done
if start_clock "$dir"; then
  pass "DLLs planted beside the program: the face is painted all the same"
  close_clock
  check "DLLs planted beside the program: close ends the program with exit code 0" test "$CLOCK_RC" = 0
fi

# --- a start that fails ------------------------------------------------------------------------

# Without Direct2D the program cannot start: it says why in a message box titled with its
# name, since a user sees no standard error stream, says it there too, and ends with exit code 1.
dir=$SESSION_TMP/no-direct2d
wine_user_dir "$dir"
cp "$clock_exe" "$dir/clock.exe"
wine_env env WINEDLLOVERRIDES="mscoree,mshtml,d2d1=" "${wine_run[@]}" "$dir/clock.exe" >"$dir/wine.log" 2>&1 &
CLOCK_PID=$!
session_defer "session_stop_pid $CLOCK_PID"
error_box() { box=$(xdotool search --onlyvisible --pid "$CLOCK_PID" --name '^clock$' 2>/dev/null | head -1) && [[ -n $box ]]; }
# Wine gives its windows the process's id; the message box is the program's only window.
if ! session_wait 30 error_box; then
  fail "Direct2D refused: a message box titled clock"
else
  pass "Direct2D refused: a message box titled clock"
  check "Direct2D refused: no window of the clock" bash -c "! xdotool search --onlyvisible --name '^時計\$' >/dev/null"
  xdotool key --window "$box" Return
  await_clock_exit
  check "Direct2D refused: dismissed, the program ends with exit code 1 ($CLOCK_RC)" test "$CLOCK_RC" = 1
  check "Direct2D refused: the same message on the standard error stream ($(head -c 200 "$dir/wine.log"))" \
    grep -q '^clock: .*d2d1' "$dir/wine.log"
fi

# --- a path longer than 260 characters ---------------------------------------------------------

# The path is read whole; the profile functions cannot take a path that long, so the clock
# starts at its defaults and writes nothing: no file cut short, none anywhere else, in ANSI or
# UTF-16.
dir=$SESSION_TMP/long
for _ in 1 2 3 4 5; do dir+=/$(printf 'l%.0s' {1..55}); done
touch "$SESSION_TMP/before-long"
if start_clock "$dir"; then
  check_rect "a path of $((${#dir} + 13)) characters: the default outer rectangle" "0 0 200 160"
  close_clock
  check "a path of $((${#dir} + 13)) characters: close ends the program with exit code 0" test "$CLOCK_RC" = 0
  written=$(find "$SESSION_TMP" -newer "$SESSION_TMP/before-long" -type f ! -path "$dir/*" \
    -exec grep -l -a -P '\[(\x00)?F(\x00)?o(\x00)?r(\x00)?m(\x00)?\]' {} + 2>/dev/null)
  check "a path of $((${#dir} + 13)) characters: no placement file anywhere else${written:+ ($written)}" \
    test -z "$written"
fi

# --- the moment the window maps ------------------------------------------------------------------

# icon_sizes: the sizes of the icons the window gives the window manager, as "16x16 32x32".
icon_sizes() {
  xprop -id "$CLOCK_WIN" _NET_WM_ICON | sed -n 's/.*Icon (\([0-9]*\) x \([0-9]*\)).*/\1x\2/p' | sort -n | tr '\n' ' ' |
    sed 's/ $//'
}

# The first screenshot, taken as soon as the window shows, before Direct2D may have drawn:
# beside the dial the client area is already the face's background, never black.
dir=$SESSION_TMP/mapped
wine_user_dir "$dir"
cp "$clock_exe" "$dir/clock.exe"
wine_env "${wine_run[@]}" "$dir/clock.exe" >"$dir/wine.log" 2>&1 &
CLOCK_PID=$!
session_defer "session_stop_pid $CLOCK_PID"
CLOCK_WIN=
if session_wait 30 find_window; then
  screenshot "$dir/first.png"
  darkest=$("$convert" "$dir/first.png" -crop 16x60+8+40 -colorspace gray -format '%[fx:minima]' info:)
  check "as the window maps: beside the dial the client area is light, not black (darkest $darkest)" \
    awk -v d="$darkest" 'BEGIN { exit !(d >= 0.9) }'
  session_wait 30 painted || fail "as the window maps: the face is painted"
  check "at 100 %: the caption's and the taskbar's icons are 16 and 32 pixels ($(icon_sizes))" \
    test "$(icon_sizes)" = "16x16 32x32"
  close_clock
else
  fail "the window of $dir/clock.exe appears"
fi

# --- placement files that are applied ----------------------------------------------------------

# name | file contents (printf format) | outer rectangle
placements=(
  "stored|[Form]\r\nX=100\r\nY=80\r\nW=300\r\nH=250\r\n|100 80 300 250"
  "height missing|[Form]\r\nX=50\r\nY=40\r\nW=260\r\n|50 40 260 160"
  "hexadecimal|[Form]\r\nX=0x20\r\nY=\$18\r\nW=x12C\r\nH=0XC8\r\n|32 24 300 200"
)
for row in "${placements[@]}"; do
  IFS='|' read -r name contents rect <<<"$row"
  dir="$SESSION_TMP/placement-${name// /-}"
  place_file "$dir" "$contents"
  if start_clock "$dir"; then
    check_rect "$name placement: applied to the outer rectangle" "$rect"
    close_clock
    check "$name placement: close ends the program with exit code 0" test "$CLOCK_RC" = 0
  fi
done

# The window system moves and resizes the window; close stores where it ended up.
dir=$SESSION_TMP/moved
place_file "$dir" '[Form]\r\nX=100\r\nY=80\r\nW=300\r\nH=250\r\n'
if start_clock "$dir"; then
  check "moved and resized: the window system moves the window" wine_move_to 140 90 300 250
  check "moved and resized: Wine draws the window at its new size" resize_to 360 280
  check_rect "moved and resized: the window is where the window system put it" "140 90 360 280"
  check "moved and resized: the program has its window there" wine_sees 140 90 360 280
  close_clock
  check_placement "moved and resized: the new rectangle is stored" "$dir/clock.ini" 140 90 360 280
fi

# --- a read-only placement file ----------------------------------------------------------------

dir=$SESSION_TMP/readonly
place_file "$dir" '[Form]\r\nX=40\r\nY=30\r\nW=320\r\nH=240\r\n'
cp "$dir/clock.ini" "$dir/expected.ini"
chmod 0444 "$dir/clock.ini"
if start_clock "$dir"; then
  check_rect "read-only file: applied" "40 30 320 240"
  # A rectangle other than the stored one, which a write would put into the file.
  check "read-only file: Wine draws the window at its new size" resize_to 300 220
  check "read-only file: the program has its window at that size" wine_sees 40 30 300 220
  close_clock
  check "read-only file: close ends the program with exit code 0" test "$CLOCK_RC" = 0
  check "read-only file: unchanged after close" cmp -s "$dir/clock.ini" "$dir/expected.ini"
fi

# --- closed while minimised --------------------------------------------------------------------

hidden() { xprop -id "$CLOCK_WIN" _NET_WM_STATE | grep -q _NET_WM_STATE_HIDDEN; }
dir=$SESSION_TMP/minimised
place_file "$dir" '[Form]\r\nX=120\r\nY=100\r\nW=280\r\nH=220\r\n'
if start_clock "$dir"; then
  xdotool windowminimize "$CLOCK_WIN"
  check "minimised: the window is minimised" session_wait 30 hidden
  # Where Windows keeps a minimised window, at the size of a minimised caption.
  check "minimised: the program has its window minimised" wine_sees -32000 -32000 160 24
  close_clock
  check "minimised: close ends the program with exit code 0" test "$CLOCK_RC" = 0
  check_placement "minimised: close stores the restored rectangle, not the minimised one" \
    "$dir/clock.ini" 120 100 280 220
fi

# --- the face at a known time, then a few seconds later, then resized -------------------------

dir=$SESSION_TMP/face
place_file "$dir" '[Form]\r\nX=0\r\nY=0\r\nW=420\r\nH=380\r\n'
# 10:10:15 and on: hour hand near 10, minute hand at 2, second hand from 3 o'clock.
# Only the wall clock is faked; Wine's timeouts keep real time. The Wine server, stopped first,
# starts again under the same fake clock as the program.
wine_env wineserver -k
started_at=$SECONDS
if start_clock "$dir" env FAKETIME_DONT_FAKE_MONOTONIC=1 faketime '2026-01-01 10:10:15'; then
  shot_at=$SECONDS
  screenshot "$dir/face.png"
  check_layout "face" "$dir/face.png"
  check_hand "face: the hour hand is black and points just past 10" "$dir/face.png" black 215 3
  check_hand "face: the minute hand is blue and points at 10 minutes" "$dir/face.png" blue 330 3
  # The clock reads the time a moment after Wine starts at 10:10:15, later on a loaded machine:
  # by the seconds since, and a tick more.
  first=$(face "$dir/face.png" "hand red" 1)
  check "face: the second hand is red and points right, some seconds on ($first degrees, $((SECONDS - started_at)) s on)" \
    awk -v a="$first" -v s=$((SECONDS - started_at + 2)) 'BEGIN { exit !(a != "none" && (a >= 357 || a <= 6 * s + 3)) }'
  check_numerals "face" "$dir/face.png"
  check "face: beside the dial lies the older look's background" \
    test "$(pixel "$dir/face.png" 10 40)" = "244,244,244"

  moved_on() {
    screenshot "$dir/later.png" && ! near "$(face "$dir/later.png" "hand red" 1)" "$first" 3
  }
  session_wait 20 moved_on
  later=$(face "$dir/later.png" "hand red" 1)
  # By the seconds between the screenshots, and a tick more: on a loaded machine that is more
  # than a few.
  check "face: later the second hand has moved on ($first, then $later degrees, $((SECONDS - shot_at)) s on)" \
    awk -v a="$first" -v b="$later" -v s=$((SECONDS - shot_at + 2)) \
    'BEGIN { d = (b - a + 360) % 360; exit !(b != "none" && d >= 5 && d <= 6 * s + 3) }'

  for size in "520 300 wider" "300 460 taller"; do
    read -r w h shape <<<"$size"
    check "resized $shape: Wine draws the window at $w x $h" resize_to "$w" "$h"
    screenshot "$dir/$shape.png"
    check_layout "resized $shape" "$dir/$shape.png"
    check_hand "resized $shape: the minute hand still points at 10 minutes" "$dir/$shape.png" blue 330 3
    check_numerals "resized $shape" "$dir/$shape.png"
  done
  close_clock
  check "face: close ends the program with exit code 0" test "$CLOCK_RC" = 0
fi
wine_env wineserver -k

# --- the look follows the Windows version ------------------------------------------------------

# Without a supported-OS list in the manifest, Windows 10 tells the program it is 6.2: the
# newer look, and a font the prefix lacks, so the numerals come from a fallback.
registry add 'HKCU\Software\Wine\AppDefaults\clock.exe' /v Version /d win10
dir=$SESSION_TMP/win10
background=$win8_background
if start_clock "$dir"; then
  screenshot "$dir/face.png"
  check "Windows 10: the newer look's plain background" test "$(pixel "$dir/face.png" 10 80)" = "240,240,240"
  check_layout "Windows 10" "$dir/face.png"
  check_numerals "Windows 10" "$dir/face.png"
  close_clock
fi
registry delete 'HKCU\Software\Wine\AppDefaults\clock.exe'
background=$win7_background

# --- a screen at 150 % -------------------------------------------------------------------------

# The placement stays in pixels; the face, drawn in device-independent units at the screen's
# scale, still fills the window.
registry add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 144
dir=$SESSION_TMP/dpi144
if start_clock "$dir"; then
  check_rect "150 %: first run's outer rectangle, 200 x 160 pixels" "0 0 200 160"
  check "150 %: the caption's and the taskbar's icons are 24 and 48 pixels ($(icon_sizes))" \
    test "$(icon_sizes)" = "24x24 48x48"
  screenshot "$dir/face.png"
  check_layout "150 %" "$dir/face.png"
  check_numerals "150 %" "$dir/face.png"
  close_clock
  check_placement "150 %: close writes the rectangle in pixels" "$dir/clock.ini" 0 0 200 160
fi
registry delete 'HKCU\Control Panel\Desktop' /v LogPixels

# Screenshots outlive the run when asked for, to look at after a failure.
if [[ -n ${E2E_ARTIFACTS:-} ]]; then
  mkdir -p "$E2E_ARTIFACTS"
  for shot in "$SESSION_TMP"/*/*.png; do
    name=${shot#"$SESSION_TMP"/}
    cp "$shot" "$E2E_ARTIFACTS/wine-${name//\//-}"
  done
fi
checks_summary
