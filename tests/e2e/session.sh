# shellcheck shell=bash
# Shared helpers for end-to-end tests on a private X display. Source this file, then:
#   session_start [WIDTHxHEIGHT] [nowm]   Xvfb (1280x1024 by default) and openbox; exports DISPLAY
#   session_xvfb WIDTHxHEIGHT             only a server; sets SESSION_DISPLAY and SESSION_XVFB_PID
#                                         (SESSION_XVFB_ARGS, if set, adds options such as -wr;
#                                         SESSION_XVFB_WRAPPER, a command it runs under, and
#                                         SESSION_XVFB_SECONDS, how long it may take: 60)
#   session_wm                            openbox on $DISPLAY, waits until it manages windows
#   session_defer COMMAND                 runs COMMAND on exit, newest first
#   session_tmpdir                        sets SESSION_TMP to a directory removed on exit
#   session_wait SECONDS COMMAND...       retries COMMAND every 50 ms until it succeeds
#   session_settled PID...                waits (30 s each) until each PID in turn sleeps
#                                         waiting for input: all it was sent is handled
# Everything started here is stopped on exit, whatever way the script ends.

SESSION_CLEANUP=()

session_cleanup() {
  local i
  for ((i = ${#SESSION_CLEANUP[@]} - 1; i >= 0; i--)); do
    eval "${SESSION_CLEANUP[i]}" >/dev/null 2>&1 || true
  done
  SESSION_CLEANUP=()
}
trap session_cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

session_defer() { SESSION_CLEANUP+=("$*"); }

# Stops a process we started: politely, then for good after a second.
session_stop_pid() {
  local pid=$1 i
  kill "$pid" 2>/dev/null || return 0
  for ((i = 0; i < 20; i++)); do
    kill -0 "$pid" 2>/dev/null || { wait "$pid" 2>/dev/null || true; return 0; }
    sleep 0.05
  done
  kill -KILL "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null || true
}

session_wait() {
  local seconds=$1
  shift
  local deadline=$((SECONDS + seconds))
  until "$@"; do
    ((SECONDS < deadline)) || return 1
    sleep 0.05
  done
}

# A process asleep in poll, select or epoll has handled what it could read: a write to what it
# waits on would have woken it. In turn, so that what one sent the next is in the next's view.
_session_waiting() {
  case $(cat "/proc/$1/wchan" 2>/dev/null) in *poll* | *select*) return 0 ;; *) return 1 ;; esac
}
session_settled() {
  local pid
  for pid; do session_wait 30 _session_waiting "$pid" || return 1; done
}

session_tmpdir() {
  SESSION_TMP=$(mktemp -d "${TMPDIR:-/tmp}/e2e.XXXXXX")
  session_defer "rm -rf '$SESSION_TMP'"
}

_session_has_line() { [[ -s $1 ]] && [[ $(tail -c1 "$1" | od -An -c) == *'\n'* ]]; }

session_xvfb() {
  local size=${1:-1280x1024}
  local fdfile
  fdfile=$(mktemp "${TMPDIR:-/tmp}/xvfb-display.XXXXXX")
  # -displayfd lets the server take the first free display number itself, with no race.
  # shellcheck disable=SC2086 # the extra options are words on purpose
  ${SESSION_XVFB_WRAPPER:-} Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset ${SESSION_XVFB_ARGS:-} \
    3>"$fdfile" 2>/dev/null &
  SESSION_XVFB_PID=$!
  session_defer "session_stop_pid $SESSION_XVFB_PID"
  # A server under a wrapper such as valgrind takes a while longer.
  if ! session_wait "${SESSION_XVFB_SECONDS:-60}" _session_has_line "$fdfile"; then
    echo "session.sh: Xvfb did not start" >&2
    rm -f "$fdfile"
    return 1
  fi
  SESSION_DISPLAY=:$(tr -d '[:space:]' <"$fdfile")
  rm -f "$fdfile"
  if ! session_wait "${SESSION_XVFB_SECONDS:-60}" xdpyinfo -display "$SESSION_DISPLAY" >/dev/null 2>&1; then
    echo "session.sh: Xvfb on $SESSION_DISPLAY does not answer" >&2
    return 1
  fi
}

_session_wm_ready() { xprop -root -notype _NET_WORKAREA 2>/dev/null | grep -q ' = '; }

session_wm() {
  local home
  home=$(mktemp -d "${TMPDIR:-/tmp}/openbox-home.XXXXXX")
  session_defer "rm -rf '$home'"
  # A home of its own keeps the user's openbox settings and caches out of the test.
  HOME=$home XDG_CONFIG_HOME=$home/.config XDG_CACHE_HOME=$home/.cache \
    openbox --sm-disable >/dev/null 2>&1 &
  SESSION_WM_PID=$!
  session_defer "session_stop_pid $SESSION_WM_PID"
  # openbox names itself early in its start-up and sets the work area near its end; only then
  # does it answer clients at once.
  if ! session_wait 60 _session_wm_ready; then
    echo "session.sh: openbox did not start on $DISPLAY" >&2
    return 1
  fi
}

session_start() {
  local size=${1:-1280x1024} wm=${2:-wm}
  session_xvfb "$size" || return 1
  export DISPLAY=$SESSION_DISPLAY
  if [[ $wm != nowm ]]; then
    session_wm || return 1
  fi
}
