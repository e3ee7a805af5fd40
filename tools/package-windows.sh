#!/usr/bin/env bash
# The Windows packages from a release build: a portable zip and a per-user NSIS installer, both
# holding its clock.exe (linked stripped), the licence and a readme as CRLF text; and the winget
# and Scoop manifests that name them, by their address under the download folder and hash.
# Usage: package-windows.sh WINDOWS-BUILD-DIR DIST-DIR
# With SOURCE_DATE_EPOCH set, every file in them carries that time, so builds can be compared.
set -euo pipefail

build=$(realpath "$1")
mkdir -p "$2"
dist=$(realpath "$2")
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=/dev/null
source "$build/package-windows.env"
stamp=${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct)}

base=$name-$version
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
stage=$work/$base-win64
mkdir "$stage"

cp "$build/clock.exe" "$stage/clock.exe"
crlf() { sed 's/\r$//; s/$/\r/' "$1"; }
crlf "$root/LICENSE" >"$stage/LICENSE.txt"
sed "s/@VERSION@/$version/" "$root/packaging/windows/readme.txt" | crlf /dev/stdin >"$stage/README.txt"
chmod 0755 "$stage" "$stage/clock.exe"
chmod 0644 "$stage/LICENSE.txt" "$stage/README.txt"
find "$stage" -exec touch -h -d "@$stamp" {} +

manifests=("$winget_id.yaml" "$winget_id.installer.yaml" "$winget_id.locale.en-US.yaml" "$name.json")
rm -f "$dist/$base-win64.zip" "$dist/$base-setup.exe" "${manifests[@]/#/$dist/}"
# Members in a fixed order, with no extra fields (owner, access times); zip writes local time.
(cd "$work" && find "$base-win64" | LC_ALL=C sort | TZ=UTC zip -X -q "$dist/$base-win64.zip" -@)

makensis -V2 -INPUTCHARSET UTF8 -DNAME="$name" -DVERSION="$version" -DPRODUCT="$product" \
  -DLATIN_NAME="$latin_name" -DPUBLISHER="$publisher" -DEXIT_CLOCK_RUNNING="$exit_clock_running" \
  -DWINDOW_CLASS="$window_class" -DSTAGE="$stage" -DICON="$root/res/clock.ico" \
  -DOUTFILE="$dist/$base-setup.exe" "$root/packaging/windows/installer.nsi"

# fill TEMPLATE: the template with each @KEY@ replaced by its value.
fill() {
  local -A values=(
    [NAME]=$name [VERSION]=$version [WINGET_ID]=$winget_id [DISPLAY_NAME]="$product ($latin_name)"
    [PUBLISHER]=$publisher [SUMMARY]=$summary [HOMEPAGE]=$homepage [DOWNLOAD_URL]=$download_url
    [EXIT_CLOCK_RUNNING]=$exit_clock_running [SETUP]=$base-setup.exe [ZIP]=$base-win64.zip
    [ZIP_FOLDER]=$base-win64 [PLACEMENT_FILE]=clock.ini
    [SETUP_SHA256]=$(sha256sum "$dist/$base-setup.exe" | cut -d' ' -f1 | tr a-f A-F)
    [ZIP_SHA256]=$(sha256sum "$dist/$base-win64.zip" | cut -d' ' -f1)
  )
  local text key
  text=$(<"$1")
  for key in "${!values[@]}"; do text=${text//"@$key@"/"${values[$key]}"}; done
  if [[ $text == *@[A-Z]*@* ]]; then
    echo "package-windows.sh: a key left unfilled in $1" >&2
    return 1
  fi
  printf '%s\n' "$text"
}
templates=(winget.yaml.in winget.installer.yaml.in winget.locale.en-US.yaml.in scoop.json.in)
for i in "${!manifests[@]}"; do
  fill "$root/packaging/windows/${templates[i]}" >"$dist/${manifests[i]}"
done

echo "Windows packages:"
(cd "$dist" && stat -c '  %n: %s bytes' "$base-win64.zip" "$base-setup.exe")
unzip -Z -l "$dist/$base-win64.zip" | awk 'NF == 10 && $NF !~ /\/$/ { print "  in the zip, " $NF ": " $4 " bytes" }'
