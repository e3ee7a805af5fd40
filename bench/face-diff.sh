#!/usr/bin/env bash
# Two builds of the Linux clock, each alone on a display of its own without a window manager,
# at a standing time (faketime) and at three sizes, then at two sizes after a minute's change
# drawn frame by frame (from 10:08:58, ten seconds to each of the clock's): prints for each
# how many pixels of the window differ and by how much at most (of 255, in any channel), and
# keeps the pictures.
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

# shot BINARY W H FILE [FAKETIME]: the clock's window at W x H, at 10:08:37 standing still,
# or once it shows 10:09:00 by the given time.
shot() {
  local time=${5:-2026-01-01 10:08:37}
  local dir
  dir=$(mktemp -d "$SESSION_TMP/clock.XXXXXX")
  cp "$1" "$dir/clock"
  printf '[Form]\r\nX=0\r\nY=0\r\nW=%s\r\nH=%s\r\n' "$2" "$3" >"$dir/clock.ini"
  SESSION_XVFB_ARGS=-wr session_xvfb "$(($2 + 100))x$(($3 + 100))"
  DISPLAY=$SESSION_DISPLAY FAKETIME_DONT_FAKE_MONOTONIC=1 faketime -f "$time" \
    "$dir/clock" 2>"$dir/stderr" &
  local pid=$!
  # The face stands still once drawn: it is taken when two looks a second apart agree and
  # show more than the root window's one colour.
  local look="$dir/look.png" tries
  [[ -z ${5:-} ]] || sleep 22
  for ((tries = 0; tries < 120; tries++)); do
    sleep 1
    DISPLAY=$SESSION_DISPLAY import -window root -crop "${2}x${3}+0+0" "$4"
    [[ -e $look ]] && [[ $(compare -metric AE "$4" "$look" null: 2>&1 || true) == 0 ]] &&
      [[ $(convert "$4" -format '%[fx:standard_deviation > 0]' info:) == 1 ]] && break
    cp "$4" "$look"
  done
  # faketime waits for the program it started.
  pkill -TERM -P "$pid" || true
  session_stop_pid "$pid"
  session_stop_pid "$SESSION_XVFB_PID"
}

# compare_at SIZE NAME [FAKETIME]
compare_at() {
  local name=$2 w=${1%x*} h=${1#*x} differing largest
  shot "$a" "$w" "$h" "$out/a-$name.png" "${@:3}"
  shot "$b" "$w" "$h" "$out/b-$name.png" "${@:3}"
  differing=$(compare -metric AE "$out/a-$name.png" "$out/b-$name.png" "$out/diff-$name.png" 2>&1 || true)
  largest=$(convert "$out/a-$name.png" "$out/b-$name.png" -compose difference -composite \
    -separate -evaluate-sequence max -format '%[fx:round(maxima * 255)]' info:)
  echo "$name: $differing pixels differ, by at most $largest of 255"
}

for size in 200x160 900x900 2000x2000; do
  compare_at "$size" "$size"
done
for size in 200x160 2000x2000; do
  compare_at "$size" "$size-minute" '@2026-01-01 10:08:58 x0.1'
done
echo "pictures in $out"
