#!/usr/bin/env bash
# The Windows installer under Wine, as a user without administrator rights runs it: a silent
# install, the files, shortcut and uninstall entry it leaves; the installed clock started,
# moved and closed, its placement file beside it; a silent upgrade while the clock runs, which
# closes it and starts it again where it stood; a silent uninstall as the uninstall entry runs
# it, which closes the clock and leaves nothing behind; an upgrade into another folder, which
# takes the placement along; an installer of a clock that refuses to close, which fails with
# exit code 3 and leaves the files alone; and the winget manifest, against what the installer
# really does.
# Usage: wine-installer.sh DIST-DIR WINDOWS-BUILD-DIR WINDOW-CLASS
#   DIST-DIR holds one NAME-VERSION-setup.exe and its zip; WINDOWS-BUILD-DIR the tree that made
#   them, with refusing_clock.exe and await-window-rect.exe beside clock.exe; WINDOW-CLASS is
#   the clock's window class.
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
version_name=$name-$version
build=$(realpath "$2")
window_class=$3
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=desktop.sh
source "$here/desktop.sh"

session_start 1280x1024 || exit 1
session_tmpdir
# shellcheck source=wine-prefix.sh
source "$here/wine-prefix.sh"
wine_prefix_start "$build"
# shellcheck source=wine-window.sh
source "$here/wine-window.sh"
wine_window_start "$build/await-window-rect.exe" "$window_class"

# unix_path VARIABLE: where a Windows folder variable of Wine's user lies.
unix_path() {
  local windows
  windows=$(wine_env wine cmd /c "echo %$1%" 2>/dev/null | tr -d '\r')
  wine_env winepath -u "$windows" 2>/dev/null
}
uninstall_key="HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$name"
# uninstall_entry: the uninstall entry as text. Exported, as UTF-16, since a query prints in
# the console's code page.
uninstall_entry() {
  wine_env wine reg export "$uninstall_key" "$SESSION_TMP/home/entry.reg" /y >/dev/null 2>&1 &&
    iconv -f UTF-16 -t UTF-8 "$SESSION_TMP/home/entry.reg" | tr -d '\r'
}
# uninstall_value NAME: the text of a value in the uninstall entry, or nothing.
uninstall_value() {
  uninstall_entry | sed -n "s/^\"$1\"=\"\(.*\)\"\$/\1/p" | sed 's/\\\\/\\/g; s/\\"/"/g'
}
# uninstall_number NAME: a DWORD value of the uninstall entry in decimal, or nothing.
uninstall_number() {
  local hex
  hex=$(uninstall_entry | sed -n "s/^\"$1\"=dword:\([0-9a-f]*\)\$/\1/p")
  [[ -n $hex ]] && echo $((16#$hex))
}
leftovers() {
  find "$SESSION_TMP/prefix/drive_c" \( -iname "*$name*" -o -name '時計*' -o -iname clock.ini \) -print
}

cp "${setups[0]}" "$SESSION_TMP/$setup_name"
wine_owned "$SESSION_TMP/$setup_name"
install_dir=$(unix_path LOCALAPPDATA)/Programs/$name
shortcut=$(unix_path APPDATA)/Microsoft/Windows/Start\ Menu/Programs/時計\ \(Tokei\ Clock\).lnk
# The Startup folder as Wine's prefix spells it; Wine finds names in any case, Linux does not.
startup_dir=$(find "$(dirname "$shortcut")" -maxdepth 1 -iname startup -print -quit)
startup=${startup_dir:-$(dirname "$shortcut")/Startup}/${shortcut##*/}
# The clock.exe the packages hold, to tell a file written anew from the one before.
unzip -q -j -d "$SESSION_TMP/packaged" "$1/$version_name-win64.zip" "$version_name-win64/clock.exe"

# start_installed: starts the installed clock and waits until its face is painted.
start_installed() {
  wine_env "${wine_run[@]}" "$install_dir/clock.exe" >"$SESSION_TMP/clock.log" 2>&1 &
  CLOCK_PID=$!
  session_defer "session_stop_pid $CLOCK_PID"
  session_wait 120 find_window && session_wait 120 window_painted
}
# An ended process whose parent is gone, as a clock the installer started, may stay a zombie.
clock_gone() { [[ $(ps -o stat= -p "$CLOCK_PID") != [^Z]* ]]; }
# restarted_clock: a clock window again, painted, of another process than CLOCK_PID, which it
# then becomes; Wine gives its windows the process's id.
restarted_clock() {
  find_window && window_painted || return 1
  local pid
  pid=$(xdotool getwindowpid "$CLOCK_WIN" 2>/dev/null) && [[ $pid != "$CLOCK_PID" ]] || return 1
  CLOCK_PID=$pid
}
# uninstall_as_registered: runs the uninstall entry's QuietUninstallString as Settings or a
# package manager does, returning its exit code.
uninstall_as_registered() {
  local command program arguments
  command=$(uninstall_value QuietUninstallString)
  program=${command#\"}
  program=${program%%\"*}
  read -ra arguments <<<"${command#\"$program\"}"
  wine_env wine "$program" "${arguments[@]}"
}

# --- the installer itself --------------------------------------------------------------------------

# has_text FILE TEXT ENCODING: FILE holds TEXT in that encoding. The version record and the
# manifest lie uncompressed among the installer's resources.
has_text() {
  python3 -c 'import sys; sys.exit(sys.argv[2].encode(sys.argv[3]) not in open(sys.argv[1], "rb").read())' "$@"
}
setup=$SESSION_TMP/$setup_name
for field in "ProductName" "時計" "ProductVersion" "$version" "CompanyName" "the 時計 authors" \
  "LegalCopyright" "FileDescription"; do
  check "installer's version record: $field" has_text "$setup" "$field" utf-16-le
done
check "installer: DPI-aware, not stretched from 96 dpi" has_text "$setup" "WindowsSettings\">true</dpiAware>" ascii

# --- a silent install ---------------------------------------------------------------------------

if ! wine_env wine "$SESSION_TMP/$setup_name" /S; then
  fail "silent install: the installer ends with exit code 0"
  checks_summary
  exit 1
fi
pass "silent install: the installer ends with exit code 0"
for file in clock.exe LICENSE.txt README.txt uninstall.exe; do
  check "silent install: $file in the user's programs folder" test -f "$install_dir/$file"
done
check "silent install: a Start-menu shortcut" test -f "$shortcut"
check "silent install: no start at sign-in, unless chosen" test ! -e "$startup"
check "uninstall entry: named 時計, with a Latin name to search by" \
  test "$(uninstall_value DisplayName)" = "時計 (Tokei Clock)"
check "uninstall entry: version $version" test "$(uninstall_value DisplayVersion)" = "$version"
check "uninstall entry: publisher" test "$(uninstall_value Publisher)" = "the 時計 authors"
check "uninstall entry: the program's icon" bash -c "[[ '$(uninstall_value DisplayIcon)' == *'\\clock.exe,0' ]]"
# The uninstaller run in place (_?=), so that its caller gets its exit code.
windows_install_dir=$(wine_env winepath -w "$install_dir" 2>/dev/null)
check "uninstall entry: the uninstaller, run in place" \
  test "$(uninstall_value UninstallString)" = "\"$windows_install_dir\\uninstall.exe\" _?=$windows_install_dir"
check "uninstall entry: the silent uninstaller, run in place" \
  test "$(uninstall_value QuietUninstallString)" = "\"$windows_install_dir\\uninstall.exe\" /S _?=$windows_install_dir"
# What the winget manifest must say of the entry, checked at the end.
entry_values=$(for value in DisplayName Publisher DisplayVersion; do echo "$value: $(uninstall_value $value)"; done)
size=$(uninstall_number EstimatedSize)
check "uninstall entry: the installed size (${size:-none} KB)" test "${size:-0}" -gt 0

# --- the installed clock keeps its placement beside itself ----------------------------------------

# A byte more at the end marks the installed clock.exe: an upgrade that writes it anew drops it.
printf 'x' >>"$install_dir/clock.exe"
if ! start_installed; then
  fail "installed clock: its window appears and is painted"
else
  pass "installed clock: its window appears and is painted"
  check "installed clock: moved by the window system" wine_move_to 150 120 200 160

  # --- a silent upgrade while the clock runs -------------------------------------------------------

  wine_env wine "$SESSION_TMP/$setup_name" /S
  rc=$?
  check "silent upgrade with the clock running: exit code 0 ($rc)" test "$rc" = 0
  check "silent upgrade: the running clock was closed" clock_gone
  await_clock_exit
  check "silent upgrade: the clock ended with exit code 0 ($CLOCK_RC)" test "$CLOCK_RC" = 0
  check "silent upgrade: the clock is started again" session_wait 30 restarted_clock
  check_rect "silent upgrade: the clock is started again where it stood" "150 120 200 160"
  check "silent upgrade: clock.exe was written anew" cmp -s "$install_dir/clock.exe" "$SESSION_TMP/packaged/clock.exe"
  if cmp -s "$install_dir/clock.ini" <(printf '[Form]\r\nX=150\r\nY=120\r\nW=200\r\nH=160\r\n'); then
    pass "silent upgrade: the clock's placement is kept in clock.ini"
  else
    fail "silent upgrade: the clock's placement is kept in clock.ini: the file holds" \
      "$(tr '\r\n' ' ;' <"$install_dir/clock.ini" 2>/dev/null || echo nothing)"
  fi
fi

# --- a silent uninstall while the clock runs -------------------------------------------------------

# The clock the upgrade started again, or one started now.
restarted_clock || start_installed
uninstall_as_registered
rc=$?
check "silent uninstall: exit code 0 to its caller ($rc)" test "$rc" = 0
left=$(ls -A "$install_dir" 2>&1)
check "silent uninstall: by then only the uninstaller is left in the folder ($left)" test "$left" = uninstall.exe
# A copy in the temporary folder removes the uninstaller once it has ended.
gone() { [[ ! -e $install_dir ]]; }
check "silent uninstall: the program's folder is removed" session_wait 120 gone
check "silent uninstall: the running clock was closed" clock_gone
check "silent uninstall: the shortcut is removed" test ! -e "$shortcut"
if wine_env wine reg query "$uninstall_key" >/dev/null 2>&1; then
  fail "silent uninstall: the uninstall entry is removed"
else
  pass "silent uninstall: the uninstall entry is removed"
fi
left=$(leftovers)
check "silent uninstall: no file of the program is left${left:+ ($left)}" test -z "$left"

# --- start at sign-in, chosen once, kept by an upgrade and removed by the uninstaller -------------

check "start at sign-in: installed" wine_env wine "$SESSION_TMP/$setup_name" /S
# As the user's choice on the components page leaves it: the Start-menu shortcut's twin.
wine_user_dir "$(dirname "$startup")"
cp "$shortcut" "$startup"
wine_owned "$startup"
check "start at sign-in: an upgrade keeps the choice" wine_env wine "$SESSION_TMP/$setup_name" /S
check "start at sign-in: the shortcut in the Startup folder" test -f "$startup"
check "start at sign-in: uninstalled" uninstall_as_registered
check "start at sign-in: the program's folder is removed" session_wait 120 gone
check "start at sign-in: the Startup shortcut is removed" test ! -e "$startup"

# --- an upgrade into another folder ----------------------------------------------------------------

check "another folder: installed first in the default one" wine_env wine "$SESSION_TMP/$setup_name" /S
if ! start_installed; then
  fail "another folder: the clock in the default folder runs"
else
  check "another folder: the clock is moved" wine_move_to 210 130 200 160
  # NSIS takes /D= unquoted, as the last argument, and Wine would quote one with a space.
  other_dir=$(dirname "$install_dir")/OtherClock
  wine_env wine "$SESSION_TMP/$setup_name" /S "/D=$(wine_env winepath -w "$other_dir" 2>/dev/null)"
  rc=$?
  check "another folder: the upgrade ends with exit code 0 ($rc)" test "$rc" = 0
  check "another folder: the running clock was closed" clock_gone
  check "another folder: nothing is left in the folder before" gone
  check "another folder: the placement file moved along" test -f "$other_dir/clock.ini"
  check "another folder: the uninstall entry names the new folder" \
    test "$(uninstall_value InstallLocation)" = "$(wine_env winepath -w "$other_dir" 2>/dev/null)"
  if session_wait 30 restarted_clock; then
    pass "another folder: the clock is started again"
    check "another folder: from the new folder" \
      bash -c "tr '\\0' ' ' </proc/$CLOCK_PID/cmdline | grep -q OtherClock"
    check_rect "another folder: where it stood" "210 130 200 160"
  else
    fail "another folder: the clock is started again"
  fi
  check "another folder: uninstalled" uninstall_as_registered
  other_gone() { [[ ! -e $other_dir ]]; }
  check "another folder: the new folder is removed" session_wait 120 other_gone
  left=$(leftovers)
  check "another folder: no file of the program is left${left:+ ($left)}" test -z "$left"
fi

# --- a clock that refuses to close ---------------------------------------------------------------

# The same installer around a window of the clock's class that stays when asked to close.
refusing=$SESSION_TMP/refusing
mkdir -p "$refusing/build"
cp "$build/package-windows.env" "$refusing/build/"
cp "$build/refusing_clock.exe" "$refusing/build/clock.exe"
if ! "$here/../../tools/package-windows.sh" "$refusing/build" "$refusing/dist" >/dev/null; then
  fail "refusing clock: its installer is built"
else
  cp "$refusing/dist/$setup_name" "$SESSION_TMP/refusing-setup.exe"
  wine_owned "$SESSION_TMP/refusing-setup.exe"
  check "refusing clock: installed" wine_env wine "$SESSION_TMP/refusing-setup.exe" /S
  wine_env wine "$install_dir/clock.exe" >/dev/null 2>&1 &
  CLOCK_PID=$!
  session_defer "session_stop_pid $CLOCK_PID"
  if ! session_wait 30 find_window; then
    fail "refusing clock: its window appears"
  else
    started=$(date +%s)
    wine_env wine "$SESSION_TMP/$setup_name" /S
    rc=$?
    refused_rc=$rc
    check "refusing clock: a silent upgrade fails with exit code 3 ($rc, after $(($(date +%s) - started)) s)" test "$rc" = 3
    check "refusing clock: the upgrade left clock.exe alone" cmp -s "$install_dir/clock.exe" "$build/refusing_clock.exe"
    check "refusing clock: still running" kill -0 "$CLOCK_PID"
    uninstall_as_registered
    rc=$?
    check "refusing clock: a silent uninstall fails with exit code 3 ($rc)" test "$rc" = 3
    check "refusing clock: the uninstall left clock.exe alone" test -f "$install_dir/clock.exe"
    entry_kept() { wine_env wine reg query "$uninstall_key" >/dev/null 2>&1; }
    check "refusing clock: the uninstall left its entry" entry_kept
  fi
  session_stop_pid "$CLOCK_PID"
fi

# --- the winget manifest says what the installer does -----------------------------------------------

winget=("$1"/*.installer.yaml)
# manifest_values KEY: each value of KEY in the installer manifest, one a line.
manifest_values() { sed -n "s/^ *-\{0,1\} *$1: //p" "${winget[0]}"; }
check "winget: the product code is the uninstall entry's key ($(manifest_values ProductCode | sort -u))" \
  test "$(manifest_values ProductCode | sort -u)" = "$name"
for value in DisplayName Publisher DisplayVersion; do
  expected=$(sed -n "s/^$value: //p" <<<"$entry_values")
  check "winget: $value as in the uninstall entry ($expected)" test "$(manifest_values "$value")" = "$expected"
done
check "winget: packageInUse is the code of an installer that cannot close the clock (${refused_rc:-none})" \
  test "$(manifest_values InstallerReturnCode)" = "${refused_rc:-none}"
checks_summary
