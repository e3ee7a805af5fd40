#!/usr/bin/env bash
# The program started on a private X display under openbox at a time after 2038-01-19 03:14:07
# UTC, where a 32-bit time_t has wrapped: its face shows that time, and a window moved and
# closed opens again where it was. Run on every build, the cross builds' under their emulator
# (qemu-user, whose calls for the time libfaketime fakes), and on the installed package.
# Usage: start-after-2038.sh [--installed] PROGRAM [EMULATOR...]
#   --installed: PROGRAM is a package's, which keeps its placement in the configuration folder;
#   any other is copied into a folder of the test's own and keeps it beside itself.
set -uo pipefail

installed=false
if [[ ${1:-} == --installed ]]; then
  installed=true
  shift
fi
program=$(realpath "$1")
shift
emulator=("$@")
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=desktop.sh
source "$here/desktop.sh"

session_start 1280x1024 || exit 1
session_tmpdir
faketime_library=$(compgen -G '/usr/lib/*/faketime/libfaketime.so.1' | head -1)
export HOME=$SESSION_TMP/home XDG_CONFIG_HOME=$SESSION_TMP/home/.config
if $installed; then
  placement=$XDG_CONFIG_HOME/${program##*/}/${program##*/}.ini
else
  cp "$program" "$SESSION_TMP/clock"
  program=$SESSION_TMP/clock
  placement=$SESSION_TMP/clock.ini
fi
mkdir -p "$XDG_CONFIG_HOME" "$(dirname "$placement")"
chmod 0700 "$HOME" "$XDG_CONFIG_HOME" "$(dirname "$placement")"
printf '[Form]\r\nX=40\r\nY=60\r\nW=300\r\nH=300\r\n' >"$placement"
# The emulator runs the program's calls for the time through the C library that libfaketime
# replaces; the program itself, of another architecture, is not given it.
[[ ${#emulator[@]} -gt 0 ]] && emulator+=(-U LD_PRELOAD)

# start: the program at 2038-01-19 03:15:00 UTC and on, once its window shows; sets CLOCK_PID.
start() {
  env TZ=UTC LD_PRELOAD="$faketime_library" FAKETIME="@2038-01-19 03:15:00" FAKETIME_DONT_FAKE_MONOTONIC=1 \
    "${emulator[@]}" "$program" 2>>"$SESSION_TMP/stderr" &
  CLOCK_PID=$!
  session_defer "session_stop_pid $CLOCK_PID"
  session_wait 60 find_window "$CLOCK_PID" && session_wait 30 window_painted
}

# The minute and hour hands' directions, degrees clockwise from 3 o'clock, as "blue black".
hands() {
  import -window "$CLOCK_WIN" "$SESSION_TMP/shot.png" 2>/dev/null || return 1
  convert "$SESSION_TMP/shot.png" -alpha off -depth 8 -compress none ppm:- |
    awk -v background=240,240,240 -f "$here/face.awk" |
    awk '$1 == "hand" {a[$2] = $3} END {print a["blue"], a["black"]}'
}
# 03:15 or, for a slow start, 03:16: the minute hand at 0 or 6 degrees (3 o'clock), the hour
# hand a quarter of an hour past 3, at 7.5 degrees.
at_a_quarter_past_three() {
  awk -v h="$(hands)" 'BEGIN { if (split(h, a, " ") != 2) exit 1
    exit !(a[1] >= 358 || a[1] <= 8) || a[2] < 5.5 || a[2] > 10 }'
}

if ! start; then
  fail "the program's window shows a face after 2038"
  checks_summary
  exit
fi
check_rect "it opens where its placement file says" "40 60 300 300"
if session_wait 30 at_a_quarter_past_three; then
  pass "the face shows 03:15 on 2038-01-19"
else
  fail "the face shows 03:15 on 2038-01-19: the minute and hour hands point at $(hands) degrees"
fi
drag 190 70 200 100
moved() { [[ $(outer_rect) != "40 60 300 300" ]]; }
session_wait 10 moved
read -r x y w h < <(outer_rect)
check "the window was moved" test "$x $y" != "40 60"
close_clock
check "a close ends the program with exit code 0" test "$CLOCK_RC" = 0
check "the placement file keeps where it was closed" \
  cmp -s "$placement" <(printf '[Form]\r\nX=%d\r\nY=%d\r\nW=%d\r\nH=%d\r\n' "$x" "$y" "$w" "$h")
if start; then
  check_rect "started again, it opens where it was closed" "$x $y $w $h"
  close_clock
fi
check "the program wrote nothing on stderr" test ! -s "$SESSION_TMP/stderr"
checks_summary
