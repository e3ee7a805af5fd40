#!/usr/bin/env bash
# The Linux program beside what its desktop may hand it broken, stopped or hostile: session
# managers that never answer, stall, flood or send garbage, stale and unparsable addresses, an
# authority file that is a FIFO, absurd Xft.dpi values and a server without RENDER. In each
# case the window shows within about a second, SIGTERM or a close still ends it with the moved
# placement written, and nothing is said on stderr; a restarted clock keeps its session id.
# Usage: x11-hostile.sh PATH-TO-CLOCK PATH-TO-TEST-SESSION-MANAGER
set -uo pipefail

clock_binary=$(realpath "$1")
manager_binary=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=desktop.sh
source "$here/desktop.sh"

session_start 1280x1024 || exit 1
session_tmpdir
export ICEAUTHORITY=$SESSION_TMP/iceauthority
unset SESSION_MANAGER DESKTOP_AUTOSTART_ID
host=$(hostname)
# "About a second", with room for a machine loaded by other builds (up to four seconds were
# seen); before the session was joined beside the loop, these cases showed no window at all,
# or after 18 s for three stale addresses.
window_seconds=10
# Where the time to the window is not what a case is about: a start on a loaded machine.
start_seconds=60
stored_at="100 80 300 250"

# moved_then_ended WHAT DIR HOW: moves the window, ends the program by HOW ("TERM" or "close")
# and checks the exit code, the placement and stderr.
moved_then_ended() {
  local what=$1 dir=$2 how=$3
  wmctrl -ir "$CLOCK_WIN" -e 0,220,160,-1,-1
  moved() { [[ $(outer_rect) == "220 160 300 250" ]]; }
  session_wait 30 moved || fail "$what: the window manager moved the window"
  sleep 0.2
  if [[ $how == TERM ]]; then kill -TERM "$CLOCK_PID"; else wmctrl -ic "$CLOCK_WIN"; fi
  if [[ -e $dir/manager ]]; then
    # The manager's child: the manager reports how it ended.
    ended() { grep -q '^exit\|^signal' "$dir/manager"; }
    session_wait 10 ended
    CLOCK_RC=$(grep -m1 '^exit\|^signal' "$dir/manager" | sed 's/^exit //')
  else
    await_clock_exit
  fi
  check "$what: $how ends the program with exit code 0" test "$CLOCK_RC" = 0
  check "$what: the moved placement is written" test "$(stored "$dir/clock.ini")" = "220 160 300 250"
  check "$what: nothing on stderr" test ! -s "$dir/stderr"
}

# A face drawn twice over a second and a half differs: the second hand moved.
ticking() {
  import -window "$CLOCK_WIN" "$SESSION_TMP/tick-1.png" 2>/dev/null
  sleep 1.5
  import -window "$CLOCK_WIN" "$SESSION_TMP/tick-2.png" 2>/dev/null
  [[ $(compare -metric AE "$SESSION_TMP/tick-1.png" "$SESSION_TMP/tick-2.png" null: 2>&1) != 0 ]]
}

# under_manager DIR [MODE]: the program in DIR started by the test's manager; sets CLOCK_PID
# and opens fd 3 for the manager's commands.
under_manager() {
  local dir=$1
  shift
  copy_clock "$dir" "$stored_at"
  mkfifo "$dir/commands"
  "$manager_binary" "$@" "$dir/clock" <"$dir/commands" >"$dir/manager" 2>"$dir/stderr" 3>&- &
  local manager_pid=$!
  session_defer "session_stop_pid $manager_pid"
  exec 3>"$dir/commands"
  said() { grep -q "$1" "$dir/manager"; }
  session_wait 10 said '^started' || return 1
  CLOCK_PID=$(grep -m1 '^started' "$dir/manager" | cut -d' ' -f2)
  session_defer "session_stop_pid $CLOCK_PID"
}

# --- managers that never answer ----------------------------------------------------------------

for mode in --silent --half --no-reply; do
  dir=$SESSION_TMP/manager$mode
  if under_manager "$dir" "$mode" && session_wait "$window_seconds" find_window "$CLOCK_PID"; then
    check "manager $mode: the clock ticks" ticking
    moved_then_ended "manager $mode" "$dir" TERM
  else
    fail "manager $mode: the window appears within $window_seconds s"
  fi
  exec 3>&-
done

# --- after the join: half a message, garbage, a flood ------------------------------------------

for command in half junk "flood 2000"; do
  dir=$SESSION_TMP/after-${command// /-}
  said() { grep -q "$1" "$dir/manager"; }
  if under_manager "$dir" && session_wait 10 said '^property RestartStyleHint' &&
    session_wait "$window_seconds" find_window "$CLOCK_PID"; then
    echo "$command" >&3
    [[ $command == flood* ]] && session_wait 30 said '^flooded'
    check "$command after the join: the clock ticks" ticking
    # A later close still writes, whatever ends it.
    moved_then_ended "$command after the join" "$dir" "$([[ $command == junk ]] && echo close || echo TERM)"
  else
    fail "$command after the join: the program joins and its window appears"
  fi
  exec 3>&-
done

# --- addresses and authority that libICE would wait on or talk about ---------------------------

# "stale": a session's addresses after its manager went, each of which libICE retries for
# seconds; the others libICE's transport code cannot take, and would print.
junk=$(head -c 100000 /dev/zero | tr '\0' 'x')
declare -A addresses=(
  [stale]="tcp/127.0.0.1:1,tcp/127.0.0.1:2,tcp/127.0.0.1:3"
  [unparsable]="$junk"
  [unknown-transport]="carrier-pigeon/$host:1"
  [unknown-host]="tcp/no-such-host.invalid:1"
  [other-machines-socket]="local/other-machine-$host:/tmp/.ICE-unix/1"
)
for name in "${!addresses[@]}"; do
  dir=$SESSION_TMP/addresses-$name
  copy_clock "$dir" "$stored_at"
  SESSION_MANAGER=${addresses[$name]} "$dir/clock" 2>"$dir/stderr" &
  CLOCK_PID=$!
  session_defer "session_stop_pid $CLOCK_PID"
  if session_wait "$window_seconds" find_window "$CLOCK_PID"; then
    moved_then_ended "SESSION_MANAGER $name" "$dir" TERM
  else
    fail "SESSION_MANAGER $name: the window appears within $window_seconds s"
  fi
done

# An authority file that is a FIFO would hold libICE's read for ever, a link to /dev/zero keep
# a core busy for ever: the session is left.
mkfifo "$SESSION_TMP/authority.fifo"
ln -s /dev/zero "$SESSION_TMP/authority.zero"
for authority in fifo zero; do
  dir=$SESSION_TMP/authority-$authority
  what="ICEAUTHORITY a $([[ $authority == fifo ]] && echo FIFO || echo link to /dev/zero)"
  if ICEAUTHORITY=$SESSION_TMP/authority.$authority under_manager "$dir" &&
    session_wait "$window_seconds" find_window "$CLOCK_PID"; then
    moved_then_ended "$what" "$dir" TERM
    check "$what: the program does not join" bash -c "! grep -q '^registered' '$dir/manager'"
  else
    fail "$what: the window appears within $window_seconds s"
  fi
  exec 3>&-
done

# --- a restarted clock keeps its session id ----------------------------------------------------

dir=$SESSION_TMP/restart
said() { grep -q "$1" "$dir/manager"; }
if under_manager "$dir" && session_wait 10 said '^property RestartCommand'; then
  id=$(grep -m1 '^registered' "$dir/manager" | cut -d' ' -f2)
  read -r -a restart < <(grep -m1 '^property RestartCommand' "$dir/manager" | cut -d' ' -f3-)
  echo die >&3
  session_wait 10 said '^exit'
  exec 3>&-
  mkdir -p "$dir/again"
  mkfifo "$dir/again/commands"
  "$manager_binary" "${restart[@]}" <"$dir/again/commands" >"$dir/again/manager" 2>&1 3>&- &
  session_defer "session_stop_pid $!"
  exec 3>"$dir/again/commands"
  again() { grep -q "^registered" "$dir/again/manager"; }
  if session_wait 10 again; then
    check "restarted by its restart command, the clock gives its id back" \
      test "$(grep -m1 '^registered' "$dir/again/manager")" = "registered $id previous $id"
    echo die >&3
  else
    fail "restarted by its restart command, the clock joins again"
  fi
  exec 3>&-
else
  fail "the clock to restart joins"
fi

dir=$SESSION_TMP/autostart
if DESKTOP_AUTOSTART_ID=autostarted-1 under_manager "$dir" && session_wait 10 said '^registered'; then
  check "autostarted, the clock joins under DESKTOP_AUTOSTART_ID" \
    test "$(grep -m1 '^registered' "$dir/manager")" = "registered autostarted-1 previous autostarted-1"
  echo die >&3
else
  fail "autostarted, the clock joins"
fi
exec 3>&-

# --- a program folder whose name holds a newline ---------------------------------------------

# The kernel writes the newline of the running file's path as "\012": a folder of that name,
# with a copy of the program in it, is a look-alike whose placement is not the program's.
real=$SESSION_TMP/newline/a$'\n'b
look_alike=$SESSION_TMP/newline/'a\012b'
copy_clock "$real" "$stored_at"
copy_clock "$look_alike" "$stored_at"
printf '[Form]\r\nX=1\r\nY=1\r\nW=300\r\nH=250\r\n' >"$look_alike/clock.ini"
"$real/clock" 2>"$real/stderr" &
CLOCK_PID=$!
session_defer "session_stop_pid $CLOCK_PID"
if session_wait "$start_seconds" find_window "$CLOCK_PID"; then
  check_rect "a newline in the folder's name: the program starts at its own placement" "100 80 300 250"
  moved_then_ended "a newline in the folder's name" "$real" TERM
  check "a newline in the folder's name: the look-alike's placement is left alone" \
    test "$(stored "$look_alike/clock.ini")" = "1 1 300 250"
else
  fail "a newline in the folder's name: the window appears within $start_seconds s"
fi

# --- Xft.dpi beyond what desktops allow ---------------------------------------------------------

# Loaded by xrdb while openbox stays connected, as a desktop loads its resources; each counts as
# unset, so the window has the unscaled minimum and its stored size.
for dpi in 4.9e-324 nan inf 1e-300 1e9 9600; do
  printf 'Xft.dpi: %s\n' "$dpi" | xrdb -nocpp -load -
  dir=$SESSION_TMP/dpi-$dpi
  copy_clock "$dir" "$stored_at"
  "$dir/clock" 2>"$dir/stderr" &
  CLOCK_PID=$!
  session_defer "session_stop_pid $CLOCK_PID"
  if session_wait "$start_seconds" find_window "$CLOCK_PID"; then
    check "Xft.dpi $dpi: the face is drawn" session_wait "$start_seconds" window_painted
    minimum=$(xprop -id "$CLOCK_WIN" WM_NORMAL_HINTS | awk -F': ' '/minimum size/ {print $2}')
    read -r l r t b < <(xprop -id "$CLOCK_WIN" _NET_FRAME_EXTENTS | awk -F'[=,]' '{print $2, $3, $4, $5}')
    check "Xft.dpi $dpi: the minimum size is the unscaled one ($minimum)" \
      test "$minimum" = "$((136 - l - r)) by $((39 - t - b))"
    moved_then_ended "Xft.dpi $dpi" "$dir" TERM
  else
    fail "Xft.dpi $dpi: the window appears within $start_seconds s"
  fi
done
xrdb -remove

# --- a server without RENDER -------------------------------------------------------------------

SESSION_XVFB_ARGS="-extension RENDER" session_xvfb 640x480
dir=$SESSION_TMP/no-render
copy_clock "$dir" "$stored_at"
DISPLAY=$SESSION_DISPLAY "$dir/clock" 2>"$dir/stderr" &
CLOCK_PID=$!
await_clock_exit
check "no RENDER: the program ends with exit code 1" test "$CLOCK_RC" = 1
check "no RENDER: it says so, once" test "$(cat "$dir/stderr")" = \
  "clock: cannot draw on the X display \"$SESSION_DISPLAY\": it has no RENDER extension"
check "no RENDER: the placement file is left as it was" test "$(stored "$dir/clock.ini")" = "100 80 300 250"

checks_summary
