#!/usr/bin/env bash
# Takes the picture of the clock's window with its frame that the AppStream metainfo shows
# (docs/window.png): the program on a private display under openbox, 320 x 300 at 10:08:37.
# The caption needs a Japanese font (such as fonts-ipaexfont-gothic) to show as 時計.
# Usage: window-screenshot.sh PATH-TO-CLOCK OUTPUT.png
set -uo pipefail

clock_binary=$(realpath "$1")
output=$(realpath -m "$2")
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=../tests/e2e/desktop.sh
source "$root/tests/e2e/desktop.sh"

fc-list :lang=ja | grep -q . || echo "window-screenshot.sh: no Japanese font: the caption shows as boxes" >&2
session_start 480x400 || exit 1
session_tmpdir
cp "$clock_binary" "$SESSION_TMP/clock"
printf '[Form]\nX=40\nY=40\nW=320\nH=300\n' >"$SESSION_TMP/clock.ini"
# libfaketime in the program's own process, so that its pid is the window's.
faketime_library=$(compgen -G '/usr/lib/*/faketime/libfaketime.so.1' | head -1)
TZ=UTC LD_PRELOAD=$faketime_library FAKETIME='@2026-01-01 10:08:37' FAKETIME_DONT_FAKE_MONOTONIC=1 \
  "$SESSION_TMP/clock" &
CLOCK_PID=$!
session_defer "session_stop_pid $CLOCK_PID"
session_wait 10 find_window "$CLOCK_PID" && session_wait 10 window_painted || { echo "no window" >&2; exit 1; }
sleep 0.3
read -r x y w h < <(outer_rect)
import -window root -crop "${w}x$h+$x+$y" +repage -strip "$output"
close_clock
echo "$output: ${w} x $h"
