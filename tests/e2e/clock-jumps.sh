#!/usr/bin/env bash
# The Linux program while its wall clock jumps: forward by hours, back by hours, and across
# the change to summer time. Each shows at the next tick, and the clock goes on ticking. A
# change of the time zone's file shows within a minute.
# libfaketime fakes the wall clock only; the timer's monotonic clock keeps real time.
# Usage: clock-jumps.sh PATH-TO-CLOCK
set -uo pipefail

clock_binary=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=desktop.sh
source "$here/desktop.sh"

session_start 1280x1024 nowm || exit 1
session_tmpdir
faketime_library=$(compgen -G '/usr/lib/*/faketime/libfaketime.so.1' | head -1)

# start_clock DIR VARIABLE=VALUE...: the program in DIR with these in its environment, once
# its window shows a face; started through the command in clock_wrapper, if any, which ends
# by running its arguments in the same process. Sets CLOCK_PID and CLOCK_WIN.
clock_wrapper=()
start_clock() {
  local dir=$1
  shift
  cp "$clock_binary" "$dir/clock"
  printf '[Form]\r\nX=0\r\nY=0\r\nW=300\r\nH=300\r\n' >"$dir/clock.ini"
  "${clock_wrapper[@]}" env LD_PRELOAD="$faketime_library" FAKETIME_DONT_FAKE_MONOTONIC=1 "$@" "$dir/clock" 2>"$dir/stderr" &
  CLOCK_PID=$!
  session_defer "session_stop_pid $CLOCK_PID"
  shown() { facts | grep -q '^hand red [0-9]'; }
  session_wait 60 find_window "$CLOCK_PID" && session_wait 60 shown
}

# What face.awk reads in a screenshot of the window.
facts() {
  import -window "$CLOCK_WIN" "$SESSION_TMP/shot.png" 2>/dev/null || return 1
  convert "$SESSION_TMP/shot.png" -alpha off -depth 8 -compress none ppm:- |
    awk -v background=240,240,240 -f "$here/face.awk"
}
# The hands' directions in degrees clockwise from 3 o'clock, as "red blue black".
hands() {
  facts | awk '$1 == "hand" {a[$2] = $3} END {print a["red"], a["blue"], a["black"]}'
}

# The directions the hands take at HH:MM:SS, as "red blue black"; with HH:MM, only "blue black".
angles_at() {
  awk -v t="$1" 'BEGIN { n = split(t, p, ":"); hour = ((p[1] % 12 + p[2] / 60) * 30 + 270) % 360
    if (n == 3) printf "%.1f ", (p[3] * 6 + 270) % 360
    printf "%.1f %.1f\n", (p[2] * 6 + 270) % 360, hour }'
}

# Whether two lists of directions agree within 2 degrees each.
agree() {
  awk -v a="$1" -v b="$2" 'BEGIN { n = split(a, x, " "); if (split(b, y, " ") != n) exit 1
    for (i = 1; i <= n; i++) { if (x[i] == "none" || y[i] == "none") exit 1
      d = (x[i] - y[i]) % 360; if (d < 0) d += 360; if (d > 180) d = 360 - d; if (d > 2) exit 1 }
    exit 0 }'
}

# expect WHAT HH:MM[:SS] [SECONDS]: the face comes to show that time within SECONDS (30);
# with HH:MM the second hand may point anywhere. A tick every 500 ms shows it well within
# the wait; how long it took, a screenshot's worth included, is printed.
expect() {
  local what=$1 want now t0 t1 within=${3:-30}
  want=$(angles_at "$2")
  showing() {
    now=$(hands) || return 1
    [[ $2 == *:*:* ]] || now=${now#* }
    agree "$now" "$want"
  }
  t0=$(date +%s%N)
  if session_wait "$within" showing "$@"; then
    t1=$(date +%s%N)
    pass "$what: the face shows $2 (hands at $now) after $(((t1 - t0) / 1000000)) ms"
  else
    fail "$what: the hands point at $now, not at $want as at $2"
  fi
}

# --- jumps of the wall clock -------------------------------------------------------------------

dir=$SESSION_TMP/jumps
mkdir -p "$dir"
time_file=$dir/time
# A time written here stands still until the next one is written.
set_time() { echo "2024-03-10 $1" >"$time_file"; }
set_time 10:08:30
if start_clock "$dir" TZ=UTC FAKETIME_TIMESTAMP_FILE="$time_file" FAKETIME_NO_CACHE=1; then
  expect "start" 10:08:30
  set_time 14:45:10
  expect "jump forward by 4 h 37 min" 14:45:10
  set_time 09:15:05
  expect "jump back by 5 h 30 min" 09:15:05
  # Ticks still come after a jump back: the timer does not wait for the wall clock.
  set_time 09:15:07
  expect "two seconds after the jump back" 09:15:07
  # So far ahead that the C library cannot convert it, then back: the face goes on.
  echo "+100000000000000000s" >"$time_file"
  # The faked clock reads the file at each look at the time, which marks its access time.
  read_since_written() { stat -c '%.9X %.9Y' "$time_file" | awk '{ exit !($1 > $2) }'; }
  session_wait 30 read_since_written || fail "an unconvertible time: the program reads it"
  check "an unconvertible time: the program keeps running" session_settled "$CLOCK_PID"
  set_time 09:15:20
  expect "back from an unconvertible time" 09:15:20
  set_time 09:15:23
  expect "the second hand goes on after it" 09:15:23
  session_stop_pid "$CLOCK_PID"
else
  fail "the clock starts under a faked time"
fi

# --- the change to summer time -----------------------------------------------------------------

# In Berlin, 2024-03-31 02:00 CET is 03:00 CEST. The faked clock starts a minute before, time
# enough for a slow start on a loaded machine to show the face, and runs on; a clock that kept
# the offset it started with would show 02:00 after the change.
dir=$SESSION_TMP/summer
mkdir -p "$dir"
if start_clock "$dir" TZ=Europe/Berlin FAKETIME="@2024-03-31 01:59:00"; then
  expect "before the change" 01:59
  expect "at the change" 03:00 90
  read -r second _ < <(hands)
  moved_on() { read -r now _ < <(hands) && [[ $now != "$second" ]]; }
  if session_wait 30 moved_on; then
    pass "summer time: the second hand goes on ($second, then $now degrees)"
  else
    fail "summer time: the second hand stays at $second degrees"
  fi
else
  fail "the clock starts under a faked time in Europe/Berlin"
fi

# --- a change of time zone while the clock runs ------------------------------------------------

# With TZ unset the C library reads /etc/localtime. Here that is a file of the test's own,
# bound over it in a mount namespace of the clock's, and rewritten while the clock runs, as
# a change of the machine's zone rewrites it. The faked wall clock stands still, and file
# times are left real so that the rewrite shows. The clock need not look at the zone on
# every tick, but the new zone shows within a minute; the wait is twice that, for a loaded
# machine.
dir=$SESSION_TMP/zone
mkdir -p "$dir"
time_file=$dir/time
echo "2024-03-10 10:08:30" >"$time_file"
cp /usr/share/zoneinfo/Etc/UTC "$dir/localtime"
# shellcheck disable=SC2016 # expanded by the inner shell
bind_zone=(unshare --mount sh -c 'mount --bind "$0" /etc/localtime && exec env -u TZ "$@"' "$dir/localtime")
if ! "${bind_zone[@]}" true 2>/dev/null; then
  pass "zone change: not tried, mount namespaces need root here"
else
  clock_wrapper=("${bind_zone[@]}")
  if start_clock "$dir" NO_FAKE_STAT=1 FAKETIME_TIMESTAMP_FILE="$time_file" FAKETIME_NO_CACHE=1; then
    expect "in UTC" 10:08:30
    cp /usr/share/zoneinfo/Asia/Tokyo "$dir/localtime"
    expect "after the zone became Asia/Tokyo" 19:08:30 120
    session_stop_pid "$CLOCK_PID"
  else
    fail "the clock starts in a zone of its own"
  fi
  clock_wrapper=()
fi

if [[ -n ${E2E_ARTIFACTS:-} ]]; then
  mkdir -p "$E2E_ARTIFACTS"
  cp "$SESSION_TMP/shot.png" "$E2E_ARTIFACTS/clock-jumps-last.png" 2>/dev/null
fi
checks_summary
