#!/usr/bin/env bash
# The Windows installer under Wine, as a user without administrator rights runs it: a silent
# install, the files, shortcut and uninstall entry it leaves; the installed clock started,
# moved and closed, its placement file beside it; a silent uninstall that leaves nothing behind.
# Usage: wine-installer.sh DIST-DIR (holding one NAME-VERSION-setup.exe)
set -uo pipefail

setups=("$1"/*-setup.exe)
if ((${#setups[@]} != 1)) || [[ ! -f ${setups[0]} ]]; then
  echo "FAIL: exactly one installer in $1 (found: ${setups[*]})"
  exit 1
fi
setup_name=$(basename "${setups[0]}")
version=${setup_name%-setup.exe}
name=${version%-*}
version=${version##*-}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=desktop.sh
source "$here/desktop.sh"

session_start 1280x1024 || exit 1
session_tmpdir
# shellcheck source=wine-prefix.sh
source "$here/wine-prefix.sh"
wine_prefix_start

# unix_path VARIABLE: where a Windows folder variable of Wine's user lies.
unix_path() {
  local windows
  windows=$(wine_env wine cmd /c "echo %$1%" 2>/dev/null | tr -d '\r')
  wine_env winepath -u "$windows" 2>/dev/null
}
uninstall_key="HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$name"
# uninstall_value NAME: the text of a value in the uninstall entry, or nothing. Exported, as
# UTF-16, since a query prints in the console's code page.
uninstall_value() {
  wine_env wine reg export "$uninstall_key" "$SESSION_TMP/home/entry.reg" /y >/dev/null 2>&1 &&
    iconv -f UTF-16 -t UTF-8 "$SESSION_TMP/home/entry.reg" | tr -d '\r' |
    sed -n "s/^\"$1\"=\"\(.*\)\"\$/\1/p" | sed 's/\\\\/\\/g; s/\\"/"/g'
}

cp "${setups[0]}" "$SESSION_TMP/$setup_name"
wine_owned "$SESSION_TMP/$setup_name"
install_dir=$(unix_path LOCALAPPDATA)/Programs/$name
shortcut=$(unix_path APPDATA)/Microsoft/Windows/Start\ Menu/Programs/時計.lnk

# --- a silent install ---------------------------------------------------------------------------

if ! wine_env wine "$SESSION_TMP/$setup_name" /S; then
  fail "silent install: the installer ends with exit code 0"
  leftovers=$(find "$SESSION_TMP/prefix/drive_c" \( -iname "*$name*" -o -name '時計*' -o -iname clock.ini \) -print)
check "silent uninstall: no file of the program is left${leftovers:+ ($leftovers)}" test -z "$leftovers"
checks_summary
  exit 1
fi
pass "silent install: the installer ends with exit code 0"
for file in clock.exe LICENSE.txt README.txt uninstall.exe; do
  check "silent install: $file in the user's programs folder" test -f "$install_dir/$file"
done
check "silent install: a Start-menu shortcut" test -f "$shortcut"
check "uninstall entry: named 時計" test "$(uninstall_value DisplayName)" = "時計"
check "uninstall entry: version $version" test "$(uninstall_value DisplayVersion)" = "$version"
check "uninstall entry: publisher" test "$(uninstall_value Publisher)" = "the 時計 authors"
check "uninstall entry: the program's icon" bash -c "[[ '$(uninstall_value DisplayIcon)' == *'\\clock.exe,0' ]]"
check "uninstall entry: the uninstaller" bash -c "[[ '$(uninstall_value UninstallString)' == *'\\uninstall.exe\"' ]]"

# --- the installed clock keeps its placement beside itself ----------------------------------------

wine_env wine "$install_dir/clock.exe" >"$SESSION_TMP/clock.log" 2>&1 &
CLOCK_PID=$!
session_defer "session_stop_pid $CLOCK_PID"
if ! session_wait 30 find_window; then
  fail "installed clock: its window appears"
else
  pass "installed clock: its window appears"
  # Wine drops a move that crosses its own configuration of the window as it maps. The face
  # may be painted before that has passed, since the window shows the face's colour at once:
  # the move waits a moment longer.
  check "installed clock: the face is painted" session_wait 10 window_painted
  sleep 2
  xdotool windowmove "$CLOCK_WIN" 150 120
  moved() { [[ $(outer_rect) == "150 120 200 160" ]]; }
  check "installed clock: moved by the window system" session_wait 5 moved
  close_clock
  check "installed clock: close ends the program with exit code 0 ($CLOCK_RC)" test "$CLOCK_RC" = 0
  if cmp -s "$install_dir/clock.ini" <(printf '[Form]\r\nX=150\r\nY=120\r\nW=200\r\nH=160\r\n'); then
    pass "installed clock: close writes the new place beside the program"
  else
    fail "installed clock: close writes the new place beside the program: the file holds" \
      "$(tr '\r\n' ' ;' <"$install_dir/clock.ini" 2>/dev/null || echo nothing)"
  fi
fi

# --- a silent uninstall -------------------------------------------------------------------------

# The uninstaller runs from a copy of itself in the temporary folder and returns at once.
check "silent uninstall: the uninstaller starts" wine_env wine "$install_dir/uninstall.exe" /S
gone() { [[ ! -e $install_dir ]]; }
check "silent uninstall: the program's folder is removed" session_wait 30 gone
check "silent uninstall: the shortcut is removed" test ! -e "$shortcut"
if wine_env wine reg query "$uninstall_key" >/dev/null 2>&1; then
  fail "silent uninstall: the uninstall entry is removed"
else
  pass "silent uninstall: the uninstall entry is removed"
fi
leftovers=$(find "$SESSION_TMP/prefix/drive_c" \( -iname "*$name*" -o -name '時計*' -o -iname clock.ini \) -print)
check "silent uninstall: no file of the program is left${leftovers:+ ($leftovers)}" test -z "$leftovers"
checks_summary
