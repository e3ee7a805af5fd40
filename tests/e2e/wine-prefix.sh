# shellcheck shell=bash
# Wine for the end-to-end scripts, in a prefix and home of their own under $SESSION_TMP.
# Wine run by root writes through read-only files, as no Windows user could, so when the
# script runs as root Wine runs as nobody. Source after session.sh and checks.sh, then:
#   wine_prefix_start [BUILD]
#                         makes the prefix (after session_tmpdir); exits the script if it cannot.
#                         With BUILD, the Windows build's folder, it sets wine_run: the command
#                         that runs a Windows program and ends with its exit code as Windows
#                         records it, `wine_env "${wine_run[@]}" PROGRAM ARGS...`
#   wine_env COMMAND...   runs COMMAND as Wine's user in the prefix
#   wine_owned PATH...    hands PATH to Wine's user
#   wine_user_dir DIR     makes DIR, owned by Wine's user
#   registry ARGS...      `wine reg ARGS /f`, quietly

if ((EUID == 0)); then
  wine_as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
else
  wine_as_user=()
fi

wine_owned() { if ((EUID == 0)); then chown -h nobody:nogroup "$@"; fi; }
wine_user_dir() {
  mkdir -p "$1"
  wine_owned "$1"
}

# Wine's mono and gecko installers are turned away: the tests need neither, nor any network.
wine_env() {
  "${wine_as_user[@]}" env HOME="$SESSION_TMP/home" XDG_CACHE_HOME="$SESSION_TMP/home/.cache" \
    WINEPREFIX="$SESSION_TMP/prefix" WINEDEBUG=-all,err+all WINEDLLOVERRIDES="mscoree,mshtml=" "$@"
}
registry() { wine_env wine reg "$@" /f >/dev/null 2>&1; }

wine_prefix_start() {
  chmod 0755 "$SESSION_TMP"
  wine_user_dir "$SESSION_TMP/home"
  wine_user_dir "$SESSION_TMP/prefix"
  session_defer "wine_env wineserver -k"
  if ! wine_env wineboot -i >"$SESSION_TMP/wineboot.log" 2>&1; then
    fail "a Wine prefix is made"
    cat "$SESSION_TMP/wineboot.log"
    checks_summary
    exit 1
  fi
  # The prefix stays as made: a faked clock would otherwise make Wine update it at every start.
  echo disable >"$SESSION_TMP/prefix/.update-timestamp"
  # Wine draws the window's frame itself, as Windows does, so the X window is the Windows
  # window: its geometry is the outer rectangle the program sets and stores.
  registry add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d N
  # Wine ends a program's Unix process a second after the program has ended, which under load
  # can come before the graphics drivers have unloaded: the shell would then see a SIGKILL.
  if (($# > 0)); then
    wine_user_dir "$SESSION_TMP/tools"
    cp "$1/exit-code.exe" "$SESSION_TMP/tools/exit-code.exe"
    # shellcheck disable=SC2034 # for the scripts that source this one
    wine_run=(wine "$SESSION_TMP/tools/exit-code.exe")
  fi
}
