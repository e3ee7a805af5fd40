#!/usr/bin/env bash
# Two builds of the Linux clock, each alone on a display of its own without a window manager,
# at a standing time (faketime) and at three sizes: prints for each size how many pixels of
# the window differ and by how much at most (of 255, in any channel), and keeps the pictures.
# Usage: bench/face-diff.sh PATH-TO-CLOCK-A PATH-TO-CLOCK-B [OUTPUT-FOLDER]
set -euo pipefail

a=$(realpath "$1")
b=$(realpath "$2")
out=${3:-$(mktemp -d "${TMPDIR:-/tmp}/face-diff.XXXXXX")}
mkdir -p "$out"
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=SCRIPTDIR/../tests/e2e/session.sh
source "$here/../tests/e2e/session.sh"
session_tmpdir

# shot BINARY W H FILE: the clock's window at W x H, at 10:08:37 standing still.
shot() {
  local dir
  dir=$(mktemp -d "$SESSION_TMP/clock.XXXXXX")
  cp "$1" "$dir/clock"
  printf '[Form]\r\nX=0\r\nY=0\r\nW=%s\r\nH=%s\r\n' "$2" "$3" >"$dir/clock.ini"
  SESSION_XVFB_ARGS=-wr session_xvfb "$(($2 + 100))x$(($3 + 100))"
  DISPLAY=$SESSION_DISPLAY FAKETIME_DONT_FAKE_MONOTONIC=1 faketime -f '2026-01-01 10:08:37' \
    "$dir/clock" 2>"$dir/stderr" &
  local pid=$!
  sleep 3
  DISPLAY=$SESSION_DISPLAY import -window root -crop "${2}x${3}+0+0" "$4"
  # faketime waits for the program it started.
  pkill -TERM -P "$pid" || true
  session_stop_pid "$pid"
  session_stop_pid "$SESSION_XVFB_PID"
}

for size in 200x160 900x900 2000x2000; do
  w=${size%x*} h=${size#*x}
  shot "$a" "$w" "$h" "$out/a-$size.png"
  shot "$b" "$w" "$h" "$out/b-$size.png"
  differing=$(compare -metric AE "$out/a-$size.png" "$out/b-$size.png" "$out/diff-$size.png" 2>&1 || true)
  largest=$(convert "$out/a-$size.png" "$out/b-$size.png" -compose difference -composite \
    -separate -evaluate-sequence max -format '%[fx:round(maxima * 255)]' info:)
  echo "$size: $differing pixels differ, by at most $largest of 255"
done
echo "pictures in $out"
