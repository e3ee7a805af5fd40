#!/usr/bin/env bash
# The Linux program's placement file where desktops make it hard: two clocks of one folder
# closed together, five closed by one signal on a slow disk (each on a display of its own, as
# one user's sessions are: on one display a second start hands over to the first), the
# program file replaced while it runs, a start through the dynamic loader, a writable file in a
# folder the user may not write, and another user's link in a shared sticky folder.
# Usage: placement.sh PATH-TO-CLOCK
set -uo pipefail

clock_binary=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=desktop.sh
source "$here/desktop.sh"

session_start 1280x1024 || exit 1
session_tmpdir
# Other users must reach the folders below.
chmod 0755 "$SESSION_TMP"
loader=/lib64/ld-linux-x86-64.so.2
nobody=65534

# launch PROGRAM [COMMAND-PREFIX...]: starts the program and waits for its window. Sets
# CLOCK_PID and CLOCK_WIN.
launch() {
  local program=$1
  shift
  "$@" "$program" 2>/dev/null &
  CLOCK_PID=$!
  session_defer "session_stop_pid $CLOCK_PID"
  CLOCK_WIN=
  session_wait 60 find_window "$CLOCK_PID"
}

# Displays beside the first, each with openbox: one clock of a folder runs on each.
displays=("$DISPLAY")
for i in 2 3 4 5; do
  session_xvfb 1280x1024 && DISPLAY=$SESSION_DISPLAY session_wm || exit 1
  displays+=("$SESSION_DISPLAY")
done

# --- two clocks of one folder closed together --------------------------------------------------

together=$SESSION_TMP/together
mkdir "$together"
cp "$clock_binary" "$together/clock"
mixed=0
for round in 1 2 3 4 5; do
  printf '[Form]\r\nX=300\r\nY=20\r\nW=300\r\nH=250\r\n' >"$together/clock.ini"
  launch "$together/clock" || { fail "round $round: the first clock's window appears"; break; }
  first_pid=$CLOCK_PID first_win=$CLOCK_WIN
  move_to 100 $((100 + round))
  first_rect=$(outer_rect)
  DISPLAY=${displays[1]} launch "$together/clock" ||
    { fail "round $round: the second clock's window appears"; break; }
  second_pid=$CLOCK_PID second_win=$CLOCK_WIN
  DISPLAY=${displays[1]} move_to 600 $((400 + round))
  second_rect=$(DISPLAY=${displays[1]} outer_rect)
  # As a logout does: every window asked to close at once.
  wmctrl -ic "$first_win" &
  first_close=$!
  DISPLAY=${displays[1]} wmctrl -ic "$second_win" &
  wait "$first_close" $!
  for pid in "$first_pid" "$second_pid"; do
    session_wait 30 sh -c "! kill -0 $pid 2>/dev/null" || fail "round $round: clock $pid ends"
    wait "$pid" 2>/dev/null
  done
  result=$(stored "$together/clock.ini")
  if [[ $result != "$first_rect" && $result != "$second_rect" ]]; then
    mixed=$((mixed + 1))
    echo "round $round: file holds $result, windows were $first_rect and $second_rect"
  fi
done
if ((mixed == 0)); then
  pass "two clocks closed together leave one whole placement"
else
  fail "two clocks closed together: $mixed mixed files"
fi

# --- five clocks closed by one signal on a slow disk -------------------------------------------

# Every flush 100 ms slower, as on a USB stick or an SD card.
slow_disk=(strace -f --seccomp-bpf -o /dev/null -e trace=fsync -e inject=fsync:delay_enter=100000)
# The clock, not a child strace makes for its own tests.
child_of() { CLOCK_PID=$(pgrep -x -P "$1" clock) && [[ -n $CLOCK_PID ]]; }
if ! "${slow_disk[@]}" true 2>/dev/null; then
  echo "skipped: strace cannot slow the flushes here"
else
  mixed=0
  for round in 1 2 3; do
    printf '[Form]\r\nX=300\r\nY=20\r\nW=300\r\nH=250\r\n' >"$together/clock.ini"
    clocks=() tracers=() rects=()
    for i in 1 2 3 4 5; do
      export DISPLAY=${displays[i - 1]}
      "${slow_disk[@]}" "$together/clock" 2>/dev/null &
      tracers+=($!)
      session_defer "session_stop_pid $!"
      session_wait 60 child_of $! && session_wait 60 find_window "$CLOCK_PID" ||
        { fail "slow disk, round $round: clock $i's window appears"; mixed=-1; break 2; }
      # Each its own place and size, so that a file mixed from two shows in any key.
      before=$(outer_rect)
      wmctrl -ir "$CLOCK_WIN" -e "0,$((60 * i)),$((40 * i + round)),$((200 + 20 * i)),$((160 + 10 * i))"
      session_wait 20 moved_from "$before"
      # The signal below comes by another way than the move's notice.
      clock_settled
      clocks+=("$CLOCK_PID")
      rects+=("$(outer_rect)")
    done
    # As a logout does: one signal to every clock.
    kill -TERM "${clocks[@]}"
    for tracer in "${tracers[@]}"; do
      session_wait 20 sh -c "! kill -0 $tracer 2>/dev/null" || fail "slow disk, round $round: $tracer ends"
      wait "$tracer" 2>/dev/null
    done
    result=$(stored "$together/clock.ini")
    whole=0
    for rect in "${rects[@]}"; do [[ $result == "$rect" ]] && whole=1; done
    if ((whole == 0)); then
      mixed=$((mixed + 1))
      echo "slow disk, round $round: file holds $result, windows were ${rects[*]}"
    fi
  done
  export DISPLAY=${displays[0]}
  if ((mixed == 0)); then
    pass "five clocks closed by one signal on a slow disk leave one whole placement"
  elif ((mixed > 0)); then
    fail "five clocks closed by one signal on a slow disk: $mixed mixed files"
  fi
fi

# --- the program file replaced while it runs, as an upgrade does -------------------------------

upgraded=$SESSION_TMP/upgraded
mkdir "$upgraded"
cp "$clock_binary" "$upgraded/clock"
if launch "$upgraded/clock"; then
  cp "$clock_binary" "$upgraded/clock.new" && mv "$upgraded/clock.new" "$upgraded/clock"
  move_to 210 220
  expected=$(outer_rect)
  close_clock
  check "replaced program: exit code 0" test "$CLOCK_RC" = 0
  check "replaced program: the placement goes to the file of the path it started from" \
    test "$(stored "$upgraded/clock.ini")" = "$expected"
  check "replaced program: no other file appears" test "$(ls "$upgraded")" = "$(printf 'clock\nclock.ini')"
else
  fail "replaced program: the window appears"
fi

# --- started through the dynamic loader --------------------------------------------------------

loaded=$SESSION_TMP/loaded
mkdir "$loaded"
cp "$clock_binary" "$loaded/clock"
printf '[Form]\r\nX=150\r\nY=160\r\nW=300\r\nH=250\r\n' >"$loaded/clock.ini"
if [[ ! -x $loader ]]; then
  echo "skipped: no dynamic loader at $loader"
elif launch "$loaded/clock" "$loader"; then
  check_rect "through the loader: the program's own placement file is read" "150 160 300 250"
  move_to 170 180
  expected=$(outer_rect)
  close_clock
  check "through the loader: exit code 0" test "$CLOCK_RC" = 0
  check "through the loader: the program's own placement file is written" \
    test "$(stored "$loaded/clock.ini")" = "$expected"
  check "through the loader: nothing is written beside the loader" \
    test ! -e "$(dirname "$(realpath "$loader")")/ld-linux-x86-64.so.ini"
else
  fail "through the loader: the window appears"
fi

# --- a writable file in a folder the user may not write ----------------------------------------

if [[ $(id -u) -ne 0 ]]; then
  echo "skipped: a folder of root's with a user's file needs root to set up"
else
  locked=$SESSION_TMP/locked
  mkdir -m 0755 "$locked"
  cp "$clock_binary" "$locked/clock"
  printf '[Form]\r\nX=250\r\nY=260\r\nW=300\r\nH=250\r\n' >"$locked/clock.ini"
  chown "$nobody:$nobody" "$locked/clock.ini"
  chmod 0600 "$locked/clock.ini"
  inode=$(stat -c %i "$locked/clock.ini")
  if launch "$locked/clock" setpriv --reuid=$nobody --regid=$nobody --clear-groups; then
    check_rect "user's file in root's folder: read" "250 260 300 250"
    move_to 270 280
    expected=$(outer_rect)
    close_clock
    check "user's file in root's folder: exit code 0" test "$CLOCK_RC" = 0
    check "user's file in root's folder: written in place" test "$(stored "$locked/clock.ini")" = "$expected"
    check "user's file in root's folder: the same file, owner and mode" \
      test "$(stat -c '%i %u %a' "$locked/clock.ini")" = "$inode $nobody 600"
    check "user's file in root's folder: nothing else appears" test "$(ls "$locked")" = "$(printf 'clock\nclock.ini')"
  else
    fail "user's file in root's folder: the window appears"
  fi
fi

# --- another user's link in a shared sticky folder ---------------------------------------------

setting=/proc/sys/fs/protected_symlinks
if [[ $(id -u) -ne 0 ]]; then
  echo "skipped: another user's link needs root to plant"
elif ! before=$(cat "$setting" 2>/dev/null) || ! { echo 1 >"$setting"; } 2>/dev/null; then
  echo "skipped: fs.protected_symlinks cannot be set to 1 here"
else
  session_defer "echo $before >$setting"
  shared=$SESSION_TMP/shared
  mkdir -m 1777 "$shared"
  cp "$clock_binary" "$shared/clock"
  victim=$SESSION_TMP/victim.ini
  printf 'private\n' >"$victim"
  chmod 0600 "$victim"
  ln -s "$victim" "$shared/clock.ini"
  chown -h "$nobody:$nobody" "$shared/clock.ini"
  if launch "$shared/clock"; then
    check_rect "planted link: refused by the kernel, so the defaults" "0 0 200 160"
    move_to 330 340
    close_clock
    check "planted link: exit code 0" test "$CLOCK_RC" = 0
    check "planted link: the file it leads to is untouched" test "$(cat "$victim")" = private
    check "planted link: the link stays" test -L "$shared/clock.ini"
  else
    fail "planted link: the window appears"
  fi
fi

checks_summary
