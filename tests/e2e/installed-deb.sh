#!/usr/bin/env bash
# The Debian package's program as a user of an installed system meets it: unpacked into a
# folder owned by root (nothing is installed on this machine), run as an unprivileged user on a
# private X display under openbox, moved, closed and started again: it opens where it was
# closed, from a placement file in the user's configuration folder.
# Usage: installed-deb.sh PATH-TO-DEB
set -uo pipefail

deb=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=desktop.sh
source "$here/desktop.sh"

session_start 1280x1024 || exit 1
session_tmpdir
chmod 0755 "$SESSION_TMP"

tree=$SESSION_TMP/root
dpkg-deb -x "$deb" "$tree" || exit 1
name=$(dpkg-deb -f "$deb" Package)
program=$tree/usr/bin/$name
home=$SESSION_TMP/home
mkdir -p "$home"

if [[ $(id -u) -eq 0 ]]; then
  chown -R root:root "$tree"
  chown 65534:65534 "$home"
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
else
  # Nobody else to become: the tree is made as unwritable as root's would be.
  chmod -R a-w "$tree"
  session_defer "chmod -R u+w '$tree'"
  as_user=()
fi

start_installed() {
  "${as_user[@]}" env -u XDG_CONFIG_HOME HOME="$home" "$program" 2>"$SESSION_TMP/stderr" &
  CLOCK_PID=$!
  session_defer "session_stop_pid $CLOCK_PID"
  session_wait 10 find_window "$CLOCK_PID" || { fail "the window of the installed program appears"; return 1; }
}

rect_is_not() { [[ $(outer_rect) != "$1" ]]; }
kept=$home/.config/$name/$name.ini

if start_installed; then
  check_rect "first run: outer rectangle at the top-left corner, 200 x 160" "0 0 200 160"
  entry_class=$(sed -n 's/^StartupWMClass=//p' "$tree"/usr/share/applications/*.desktop)
  check "WM_CLASS is the installed name and the class the desktop entry names ($entry_class)" \
    test "$(xprop -id "$CLOCK_WIN" WM_CLASS)" = "WM_CLASS(STRING) = \"$name\", \"$entry_class\""
  drag 100 10 300 200
  session_wait 5 rect_is_not "0 0 200 160"
  read -r x y w h < <(outer_rect)
  check "the user moved the window" test "$x $y" != "0 0"
  close_clock
  check "first run: close ends the program with exit code 0" test "$CLOCK_RC" = 0
  check "the placement is kept in the user's configuration folder" \
    cmp -s "$kept" <(printf '[Form]\r\nX=%d\r\nY=%d\r\nW=%d\r\nH=%d\r\n' "$x" "$y" "$w" "$h")
  check "the configuration folders are the user's alone" \
    test "$(stat -c %a "$home/.config") $(stat -c %a "$home/.config/$name")" = "700 700"
  check "nothing is written beside the installed program" test "$(ls "$tree/usr/bin")" = "$name"

  if start_installed; then
    check_rect "second run: opens where it was closed" "$x $y $w $h"
    close_clock
    check "second run: close ends the program with exit code 0" test "$CLOCK_RC" = 0
  fi
fi
check "the program wrote nothing on stderr" test ! -s "$SESSION_TMP/stderr"

checks_summary
