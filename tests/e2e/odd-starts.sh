#!/usr/bin/env bash
# The Linux program started the ways services, terminals and launchers start it: with a
# configuration folder spelt with a trailing slash, without HOME, under nohup, from a folder
# renamed while it runs, and by fexecve from a close-on-exec descriptor. Each time it is moved,
# closed, and its placement checked where it belongs. Usage: odd-starts.sh PATH-TO-CLOCK
set -uo pipefail

clock_binary=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=desktop.sh
source "$here/desktop.sh"

session_start 1280x1024 || exit 1
session_tmpdir
chmod 0755 "$SESSION_TMP"

# launch COMMAND...: starts the clock and waits for its window; sets CLOCK_PID and CLOCK_WIN.
launch() {
  "$@" 2>>"$SESSION_TMP/stderr" &
  CLOCK_PID=$!
  session_defer "session_stop_pid $CLOCK_PID"
  CLOCK_WIN=
  session_wait 60 find_window "$CLOCK_PID"
}

# moved_and_closed WHAT FILE X Y: moves the running clock to (X, Y), closes it and checks that
# FILE then holds its placement.
moved_and_closed() {
  local what=$1 file=$2 expected
  move_to "$3" "$4"
  expected=$(outer_rect)
  close_clock
  check "$what: exit code 0" test "$CLOCK_RC" = 0
  check "$what: the placement is kept in $file" test "$(stored "$file")" = "$expected"
}

# A copy of the clock in a folder of its own that the user who runs it may not write, so that
# it keeps its placement in the configuration folder; as_user runs a command as that user.
locked=$SESSION_TMP/locked
mkdir "$locked"
cp "$clock_binary" "$locked/clock"
if [[ $(id -u) -eq 0 ]]; then
  user_id=65534
  as_user=(setpriv --reuid=$user_id --regid=$user_id --clear-groups)
else
  user_id=$(id -u)
  as_user=()
  chmod a-w "$locked"
  session_defer "chmod u+w '$locked'"
fi
home=$SESSION_TMP/home
mkdir "$home"
chown "$user_id" "$home"

# --- a configuration folder spelt with a trailing slash ----------------------------------------

if launch "${as_user[@]}" env HOME="$home" XDG_CONFIG_HOME="$home/config/" "$locked/clock"; then
  moved_and_closed "XDG_CONFIG_HOME with a trailing slash" "$home/config/clock/clock.ini" 110 120
else
  fail "XDG_CONFIG_HOME with a trailing slash: the window appears"
fi

# --- no HOME: the home of the user's entry in the password database ----------------------------

account=$SESSION_TMP/account
mkdir "$account"
chown "$user_id" "$account"
printf 'clockuser:x:%d:%d:clock user:%s:/bin/sh\n' "$user_id" "$user_id" "$account" >"$SESSION_TMP/passwd"
printf 'clockuser:x:%d:\n' "$user_id" >"$SESSION_TMP/group"
wrapper=$(dpkg -L libnss-wrapper 2>/dev/null | grep -m1 '/libnss_wrapper\.so$')
if [[ -z $wrapper ]]; then
  fail "no HOME: libnss_wrapper is installed (tools/deps.sh)"
# Without HOME fontconfig has no cache of the user's, and where the system's is out of date it
# says so on stderr, which is fontconfig's word and not the program's: it gets a cache folder.
elif launch "${as_user[@]}" env -u HOME -u XDG_CONFIG_HOME XDG_CACHE_HOME="$account/.cache" LD_PRELOAD="$wrapper" \
  NSS_WRAPPER_PASSWD="$SESSION_TMP/passwd" NSS_WRAPPER_GROUP="$SESSION_TMP/group" "$locked/clock"; then
  moved_and_closed "HOME unset" "$account/.config/clock/clock.ini" 130 140
else
  fail "HOME unset: the window appears"
fi
check "nothing is written beside the program in a folder its user may not write" \
  test "$(ls "$locked")" = clock

# --- nohup, then the terminal's hang-up --------------------------------------------------------

hangup=$SESSION_TMP/hangup
mkdir "$hangup"
cp "$clock_binary" "$hangup/clock"
if launch nohup "$hangup/clock"; then
  kill -HUP "$CLOCK_PID"
  check "nohup: the clock outlives SIGHUP, waiting for input again" session_settled "$CLOCK_PID"
  moved_and_closed "nohup" "$hangup/clock.ini" 150 160
else
  fail "nohup: the window appears"
fi

# --- the program's folder renamed while it runs ------------------------------------------------

mkdir "$SESSION_TMP/moving"
cp "$clock_binary" "$SESSION_TMP/moving/clock"
if launch "$SESSION_TMP/moving/clock"; then
  mv "$SESSION_TMP/moving" "$SESSION_TMP/moved"
  moved_and_closed "folder renamed while running" "$SESSION_TMP/moved/clock.ini" 170 180
  check "folder renamed while running: nothing at the old name" test ! -e "$SESSION_TMP/moving"
else
  fail "folder renamed while running: the window appears"
fi

# --- started by fexecve from a close-on-exec descriptor ----------------------------------------

descriptor=$SESSION_TMP/descriptor
mkdir "$descriptor"
cp "$clock_binary" "$descriptor/clock"
printf '[Form]\r\nX=150\r\nY=160\r\nW=300\r\nH=250\r\n' >"$descriptor/clock.ini"
# Python opens files close-on-exec; os.execve with a descriptor is fexecve.
start_by_descriptor='import os, sys; os.execve(os.open(sys.argv[1], os.O_RDONLY), ["clock"], os.environ)'
if launch python3 -c "$start_by_descriptor" "$descriptor/clock"; then
  check_rect "fexecve: the placement beside the program is read" "150 160 300 250"
  moved_and_closed "fexecve" "$descriptor/clock.ini" 190 200
else
  fail "fexecve: the window appears"
fi

check "the program wrote nothing on stderr$(head -c 300 "$SESSION_TMP/stderr" | tr "\n" " " | sed "s/^./: &/")" test ! -s "$SESSION_TMP/stderr"
checks_summary
