#!/usr/bin/env bash
# The Debian package's program as the users of an installed system meet it: unpacked into a
# folder owned by root (nothing is installed on this machine), run on a private X display under
# openbox by root and by an unprivileged user, each moved, closed and started again: it opens
# where it was closed, from a placement file in that user's own configuration folder, and never
# reads or writes one beside the program, not even root's left there by an older version.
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
# What an older version run by root left beside the program.
printf '[Form]\r\nX=500\r\nY=500\r\nW=333\r\nH=222\r\n' >"$tree/usr/bin/$name.ini"

users=()
if [[ $(id -u) -eq 0 ]]; then
  chown -R root:root "$tree"
  users+=(root nobody)
else
  # Nobody else to become: the tree is made as unwritable as root's would be.
  chmod -R a-w "$tree"
  session_defer "chmod -R u+w '$tree'"
  users+=("$(id -un)")
fi
tree_before=$(find "$tree" -printf '%p %s %T@\n' | sort)

# start_installed USER HOME: starts the program as USER with HOME; sets CLOCK_PID and CLOCK_WIN.
start_installed() {
  local as_user=()
  [[ $1 == nobody ]] && as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  "${as_user[@]}" env -u XDG_CONFIG_HOME HOME="$2" "$program" 2>>"$SESSION_TMP/stderr" &
  CLOCK_PID=$!
  session_defer "session_stop_pid $CLOCK_PID"
  session_wait 60 find_window "$CLOCK_PID" || { fail "$1: the window of the installed program appears"; return 1; }
}

for user in "${users[@]}"; do
  home=$SESSION_TMP/home-$user
  mkdir -p "$home"
  [[ $user == nobody ]] && chown 65534:65534 "$home"
  kept=$home/.config/$name/$name.ini
  start_installed "$user" "$home" || continue
  check_rect "$user, first run: outer rectangle at the top-left corner, 200 x 160" "0 0 200 160"
  entry_class=$(sed -n 's/^StartupWMClass=//p' "$tree"/usr/share/applications/*.desktop)
  check "$user: WM_CLASS is the installed name and the class the desktop entry names ($entry_class)" \
    test "$(xprop -id "$CLOCK_WIN" WM_CLASS)" = "WM_CLASS(STRING) = \"$name\", \"$entry_class\""
  drag 100 10 300 200
  # The frame follows the pointer.
  session_wait 20 rect_is "300 200 200 160"
  read -r x y w h < <(outer_rect)
  check "$user moved the window" test "$x $y" != "0 0"
  close_clock
  check "$user, first run: close ends the program with exit code 0" test "$CLOCK_RC" = 0
  check "$user: the placement is kept in the user's configuration folder" \
    cmp -s "$kept" <(printf '[Form]\r\nX=%d\r\nY=%d\r\nW=%d\r\nH=%d\r\n' "$x" "$y" "$w" "$h")
  check "$user: the configuration folders are the user's alone" \
    test "$(stat -c '%a %U' "$home/.config" "$home/.config/$name" | tr '\n' ' ')$(stat -c %U "$kept")" = \
    "700 $user 700 $user $user"
  if start_installed "$user" "$home"; then
    check_rect "$user, second run: opens where it was closed" "$x $y $w $h"
    close_clock
    check "$user, second run: close ends the program with exit code 0" test "$CLOCK_RC" = 0
  fi
done
check "nothing under the unpacked tree is new or changed" \
  test "$(find "$tree" -printf '%p %s %T@\n' | sort)" = "$tree_before"
check "the program wrote nothing on stderr" test ! -s "$SESSION_TMP/stderr"

checks_summary
