#!/usr/bin/env bash
# The Linux program in a desktop session (XSMP): it registers how to start it again, answers
# a save at once, takes the session's end as a close, and runs on as usual when there is no
# session manager to be had or the one it had goes away.
# Usage: x11-session.sh PATH-TO-CLOCK PATH-TO-TEST-SESSION-MANAGER
set -uo pipefail

clock_binary=$(realpath "$1")
manager_binary=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=desktop.sh
source "$here/desktop.sh"

session_start 1280x1024 || exit 1
session_tmpdir
# No authority file of the user's: the test's manager lets in any client of this machine.
export ICEAUTHORITY=$SESSION_TMP/iceauthority

# --- a session to the end ----------------------------------------------------------------------

dir=$SESSION_TMP/session
copy_clock "$dir" "100 80 300 250"
mkfifo "$dir/commands"
"$manager_binary" "$dir/clock" <"$dir/commands" >"$dir/manager" 2>"$dir/stderr" &
manager_pid=$!
session_defer "session_stop_pid $manager_pid"
exec 3>"$dir/commands"
said() { grep -q "$1" "$dir/manager"; }
line() { grep -m1 "^$1" "$dir/manager"; }

if session_wait 60 said '^registered ' && session_wait 60 said '^property RestartStyleHint'; then
  CLOCK_PID=$(line started | cut -d' ' -f2)
  client_id=$(line registered | cut -d' ' -f2)
  check "the restart command is the program's absolute path and its client id" \
    test "$(line 'property RestartCommand')" = "property RestartCommand $dir/clock --sm-client-id $client_id"
  check "the clone command is the program's absolute path alone" \
    test "$(line 'property CloneCommand')" = "property CloneCommand $dir/clock"
  check "the program is named" test "$(line 'property Program')" = "property Program $dir/clock"
  check "the user is named" test "$(line 'property UserID')" = "property UserID $(id -un)"
  check "restart style: if running (0)" \
    test "$(line 'property RestartStyleHint')" = "property RestartStyleHint 0"
  if session_wait 60 find_window "$CLOCK_PID"; then
    check "the window leads its client" \
      test "$(xprop -id "$CLOCK_WIN" WM_CLIENT_LEADER)" = "WM_CLIENT_LEADER(WINDOW): window id # $(printf '0x%x' "$CLOCK_WIN")"
    client_id_shown() { [[ $(xprop -id "$CLOCK_WIN" SM_CLIENT_ID) == "SM_CLIENT_ID(STRING) = \"$client_id\"" ]]; }
    check "the leader carries the session's id for the client" session_wait 30 client_id_shown
    move_to 220 160 || fail "the window manager moved the window"
    clock_settled
    echo save >&3
    if session_wait 30 said '^save-done'; then
      read -r _ ms rest < <(line save-done)
      check "a save at logout is answered with success, without interaction (${ms} ms)" \
        test -z "$rest" -a "$(grep -c '^error' "$dir/manager")" = 0
    else
      fail "a save at logout is answered"
    fi
    check "a save writes nothing: the placement is written when the session ends" \
      test "$(stored "$dir/clock.ini")" = "100 80 300 250"
    echo die >&3
    if session_wait 60 said '^exit\|^signal'; then
      check "the session's end ends the program with exit code 0" test "$(line 'exit\|signal')" = "exit 0"
      check "the session's end writes the moved placement" test "$(stored "$dir/clock.ini")" = "220 160 300 250"
    else
      fail "the session's end ends the program"
    fi
  else
    fail "the window of the session's clock appears"
  fi
else
  fail "the program registers with the session manager"
  cat "$dir/manager" "$dir/stderr"
fi
exec 3>&-
check "nothing on stderr in the session" test ! -s "$dir/stderr"

# --- the manager goes away ---------------------------------------------------------------------

dir=$SESSION_TMP/manager-gone
copy_clock "$dir" "100 80 300 250"
mkfifo "$dir/commands"
"$manager_binary" "$dir/clock" <"$dir/commands" >"$dir/manager" 2>"$dir/stderr" 3>&- &
manager_pid=$!
session_defer "session_stop_pid $manager_pid"
exec 3>"$dir/commands"
if session_wait 60 said '^property RestartStyleHint'; then
  CLOCK_PID=$(line started | cut -d' ' -f2)
  session_defer "session_stop_pid $CLOCK_PID"
  kill -KILL "$manager_pid"
  wait "$manager_pid" 2>/dev/null
  if session_wait 60 find_window "$CLOCK_PID"; then
    # Waiting for input again, the manager's end read.
    check "the manager gone: the program runs on" session_settled "$CLOCK_PID"
    move_to 240 170 || fail "the manager gone: the window manager moved the window"
    clock_settled
    wmctrl -ic "$CLOCK_WIN"
    if session_wait 30 sh -c "! kill -0 $CLOCK_PID 2>/dev/null"; then
      check "the manager gone: a close still writes the placement" test "$(stored "$dir/clock.ini")" = "240 170 300 250"
    else
      fail "the manager gone: the program closes"
    fi
  else
    fail "the manager gone: the window appears"
  fi
else
  fail "the manager gone: the program registers"
fi
exec 3>&-

# --- no session manager to be had --------------------------------------------------------------

# Addresses as a session writes them, of a manager that is not there (any more).
host=$(hostname)
for manager in "local/$host:$SESSION_TMP/.ICE-unix/1,unix/$host:$SESSION_TMP/.ICE-unix/1" \
  "tcp/localhost:1"; do
  dir=$SESSION_TMP/nowhere-${manager%%/*}
  copy_clock "$dir" "30 40 300 250"
  SESSION_MANAGER=$manager "$dir/clock" 2>"$dir/stderr" &
  CLOCK_PID=$!
  session_defer "session_stop_pid $CLOCK_PID"
  if session_wait 60 find_window "$CLOCK_PID"; then
    clock_settled
    close_clock
    check "SESSION_MANAGER=$manager: the program starts and closes with exit code 0" test "$CLOCK_RC" = 0
    check "SESSION_MANAGER=$manager: nothing on stderr" test ! -s "$dir/stderr"
    check "SESSION_MANAGER=$manager: no session id on the window" \
      bash -c "! xprop -id $CLOCK_WIN SM_CLIENT_ID 2>/dev/null | grep -q STRING"
  else
    fail "SESSION_MANAGER=$manager: the window appears"
  fi
done

checks_summary
