#!/usr/bin/env bash
# clock.exe under Wine with placement files nobody should have, read and written by Wine's
# profile functions: start-up does not hang, the window takes the placement that can be read
# (or the default), and closing leaves the file in place, keeps what the profile functions
# can read of it and changes only the placement keys. Start-up times are printed.
# Usage: wine-hostile.sh PATH-TO-CLOCK.EXE
set -uo pipefail

clock_exe=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=desktop.sh
source "$here/desktop.sh"

session_start 1280x1024 || exit 1
session_tmpdir

# --- Wine: as nobody when run by root, in a prefix of its own -------------------------------------

# shellcheck source=wine-prefix.sh
source "$here/wine-prefix.sh"
wine_prefix_start "$(dirname "$clock_exe")"

# --- what stands where the placement file belongs ----------------------------------------------

# Each maker puts it at $1; bytes that must survive closing go to $2 (none: nothing needs to).
# fixture NAME FILE: the plain-bytes case tests/data/placement/NAME, its input at FILE and
# the outer rectangle it starts at beside it, as "start": the case's wine-start where Wine's
# profile functions read it otherwise than the Linux program, as the unit tests take it.
fixtures=$(cd "$here/../data/placement" && pwd)
fixture() {
  local start=$fixtures/$1/start
  [[ -e $fixtures/$1/wine-start ]] && start=$fixtures/$1/wine-start
  cp "$fixtures/$1/input.ini" "$2"
  cp "$start" "$(dirname "$2")/start"
}
make_empty() { fixture empty "$1"; }
make_nul() { fixture nul-bytes "$1"; }
make_binary() {
  fixture binary "$1"
  # Every byte value once. The profile functions read text lines, and the last line (from
  # 0x0E on, after the CR) is text to them; the lines before it are not.
  tail -c 242 "$1" >"$2"
}
make_cr_only() { fixture cr-only "$1"; }
make_no_bracket() { fixture no-closing-bracket "$1"; }
make_long_line() {
  { printf '[Form]\r\nX=10\r\nY=20\r\n;'; head -c 1000000 /dev/zero | tr '\0' a; printf '\r\nW=300\r\nH=250\r\n'; } >"$1"
}
make_huge() {
  printf '[Form]\r\nX=10\r\n' | tee "$2" >"$1"
  truncate -s 100M "$1"
}
make_big_section() {
  printf '[Form]\r\nX=10\r\nY=20\r\nW=300\r\nH=250\r\n' >"$1"
  python3 -c 'import sys; sys.stdout.write("[Other]\r\n" + "".join("K%d=%s\r\n" % (i, "v" * 40) for i in range(25000)))' >"$2"
  cat "$2" >>"$1"
}
make_utf16_odd() {
  fixture utf16le-odd-byte "$1"
  # All but the odd byte at the end.
  head -c -1 "$1" >"$2"
}
make_folder() { mkdir "$1" && printf '[Form]\r\nX=10\r\n' >"$1/inside"; }
make_dangling_link() { ln -s made.ini "$1"; }
make_link_loop() { ln -s clock.ini "$1"; }
make_fifo() { mkfifo "$1"; }

# --- what the close leaves ---------------------------------------------------------------------

# A fingerprint of what stands at a path: its type, size, inode and link target, bytes or
# folder entries. Not its times: Wine opens a FIFO in its place for writing, which touches them.
fingerprint() {
  stat -c '%F %s %i' "$1"
  if [[ -L $1 ]]; then readlink "$1"; elif [[ -d $1 ]]; then ls -A "$1"; elif [[ -f $1 ]]; then sha1sum <"$1"; fi
}

# placement_is FILE X Y W H: the first [Form] section's first X, Y, W and H, read as the
# profile functions read them (UTF-16 with a BOM, blanks around names and values ignored).
placement_is() {
  python3 - "$@" <<'EOF'
import sys
data = open(sys.argv[1], "rb").read()
text = data[2:].decode("utf-16-le", "replace") if data[:2] == b"\xff\xfe" else data.decode("latin-1")
found, inside = {}, None
for line in text.replace("\r\n", "\n").replace("\r", "\n").split("\n"):
    line = line.strip()
    if line.startswith("[") and "]" in line:
        if inside: break
        inside = line[1:line.index("]")].strip().lower() == "form"
    elif inside and "=" in line:
        name, value = (part.strip() for part in line.split("=", 1))
        found.setdefault(name.upper(), value)
sys.exit([found.get(k) for k in "XYWH"] != sys.argv[2:])
EOF
}

# holds FILE PART: PART's bytes appear in FILE.
holds() { python3 -c 'import sys; sys.exit(open(sys.argv[2], "rb").read() not in open(sys.argv[1], "rb").read())' "$1" "$2"; }

# --- the table ---------------------------------------------------------------------------------

# name | maker | outer rectangle at start (none: the fixture's) | after closing: "same" (left exactly as it was),
# "file FORMAT" (these bytes, as printf makes them), "keys X Y W H" (the placement keys hold
# these and whatever the maker set aside is still there), "link FORMAT" (the link stays and
# its new target holds these bytes)
rows=(
  "empty|make_empty||file [Form]\r\nX=0\r\nY=0\r\nW=200\r\nH=160\r\n"
  # Unlike the Linux program, Wine's profile functions drop what they do not read as text.
  "NUL bytes|make_nul||keys 0 0 200 160"
  "binary|make_binary||keys 0 0 200 160"
  # Nothing to write that is not there already: the file is not rewritten.
  "CR only|make_cr_only||same"
  "no ]|make_no_bracket||file [Form\r\nX=10\r\nY=20\r\n[Form]\r\nX=0\r\nY=0\r\nW=200\r\nH=160\r\n"
  "a line of 1 MB|make_long_line|10 20 300 250|same"
  # Read whole, however large.
  "100 MiB, sparse|make_huge|10 0 200 160|keys 10 0 200 160"
  "[Form] first, then 1.1 MB of another section|make_big_section|10 20 300 250|keys 10 20 300 250"
  "UTF-16 with an odd byte|make_utf16_odd||keys 10 20 200 160"
  "a folder|make_folder|0 0 200 160|same"
  "dangling link|make_dangling_link|0 0 200 160|link [Form]\r\nX=0\r\nY=0\r\nW=200\r\nH=160\r\n"
  "link loop|make_link_loop|0 0 200 160|same"
  "FIFO|make_fifo|0 0 200 160|same"
)

for row in "${rows[@]}"; do
  IFS='|' read -r name maker rect after <<<"$row"
  dir="$SESSION_TMP/case-${name//[^a-zA-Z0-9]/-}"
  mkdir -p "$dir"
  cp "$clock_exe" "$dir/clock.exe"
  "$maker" "$dir/clock.ini" "$dir/kept"
  [[ -n $rect ]] || rect=$(<"$dir/start")
  wine_owned "$dir" "$dir/clock.ini"
  before=$(fingerprint "$dir/clock.ini")

  started=$(date +%s%N)
  wine_env "${wine_run[@]}" "$dir/clock.exe" >"$dir/wine.log" 2>&1 &
  CLOCK_PID=$!
  session_defer "session_stop_pid $CLOCK_PID"
  CLOCK_WIN=
  if ! session_wait 60 find_window; then
    fail "$name: the window appears"
    session_stop_pid "$CLOCK_PID"
    continue
  fi
  echo "$name: the window appeared $((($(date +%s%N) - started) / 1000000)) ms after start"
  actual=$(outer_rect)
  if [[ $actual == "$rect" ]]; then pass "$name: placed at $rect"; else fail "$name: placed at $actual, not $rect"; fi

  # A close sent before Wine has shown the window may be lost on a loaded machine.
  session_wait 20 window_painted || echo "$name: no face seen within 20 s; closing all the same"
  wmctrl -ic "$CLOCK_WIN"
  # Under load Wine can still drop it; a user would click the close button again.
  if ! session_wait 10 sh -c "! kill -0 $CLOCK_PID 2>/dev/null"; then
    echo "$name: still running 10 s after the close; closing again"
    wmctrl -ic "$CLOCK_WIN"
  fi
  if session_wait 20 sh -c "! kill -0 $CLOCK_PID 2>/dev/null"; then
    wait "$CLOCK_PID"
    rc=$?
    if ((rc == 0)); then
      pass "$name: close ends the program with exit code 0"
    else
      fail "$name: close ends the program with exit code $rc, not 0; Wine said: $(tail -c 600 "$dir/wine.log")"
    fi
  else
    fail "$name: the program ends after close"
    session_stop_pid "$CLOCK_PID"
  fi

  read -r kind expected <<<"$after"
  # shellcheck disable=SC2059 # the table holds printf formats
  case $kind in
    same) check "$name: left as it was" test "$(fingerprint "$dir/clock.ini")" = "$before" ;;
    file) check "$name: holds the placement and all it held" cmp -s "$dir/clock.ini" <(printf "$expected") ;;
    link)
      check "$name: the link stays" test "$(readlink "$dir/clock.ini")" = made.ini
      check "$name: the link's target holds the placement" cmp -s "$dir/made.ini" <(printf "$expected")
      ;;
    keys)
      # shellcheck disable=SC2086 # four numbers
      check "$name: the placement keys hold $expected" placement_is "$dir/clock.ini" $expected
      if [[ -e $dir/kept ]]; then check "$name: what could be read is still there" holds "$dir/clock.ini" "$dir/kept"; fi
      echo "$name: $(stat -c %s "$dir/clock.ini") bytes after closing"
      ;;
  esac
done

checks_summary
