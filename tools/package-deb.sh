#!/usr/bin/env bash
# Builds the Debian package of the Linux program from a fresh build tree and puts it into
# dist/. Two runs from two clones of one commit give the same bytes: every date is the last
# commit's, build paths are mapped away, and the archive's members are sorted.
# Usage: tools/package-deb.sh [BUILD-DIR]   (build/package by default; it is made afresh)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$root/build/package}")
dist=$root/dist
maintainer='The 時計 authors <tokei-clock@example.org>'

export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct)}
export LC_ALL=C.UTF-8 TZ=UTC
umask 022

# Debian's hardening flags; fixfilepath maps the current folder, the clone, to ".".
cd "$root"
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CPPFLAGS=$(dpkg-buildflags --get CPPFLAGS)
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) -ffile-prefix-map=$build=build"
LDFLAGS=$(dpkg-buildflags --get LDFLAGS)

rm -rf "$build"
# The system's C++ runtime, not a copy of it: Debian's updates of it then reach the program.
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DCLOCK_BUILD_TESTS=OFF -DCMAKE_INSTALL_PREFIX=/usr \
  -DCLOCK_STATIC_RUNTIME=OFF \
  -DCMAKE_CXX_FLAGS="$CPPFLAGS $CXXFLAGS" -DCMAKE_EXE_LINKER_FLAGS="$LDFLAGS" >/dev/null
cmake --build "$build" -j "${JOBS:-2}"
# shellcheck source=/dev/null
source "$build/package.env"

stage=$build/deb
doc=$stage/usr/share/doc/$CLOCK_INSTALL_NAME
DESTDIR=$stage cmake --install "$build" >/dev/null
binary=$stage/usr/bin/$CLOCK_INSTALL_NAME
strip --strip-unneeded --remove-section=.comment --remove-section=.note "$binary"

gzip -9n "$stage/usr/share/man/man1/$CLOCK_INSTALL_NAME.1"
mkdir -p "$doc"
# "2026", or "2026-2028" once the last commit is of a later year.
last_year=$(date -d "@$SOURCE_DATE_EPOCH" +%Y)
years=$CLOCK_FIRST_YEAR
[ "$last_year" = "$CLOCK_FIRST_YEAR" ] || years=$CLOCK_FIRST_YEAR-$last_year
{
  echo "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"
  echo "Upstream-Name: $CLOCK_INSTALL_NAME"
  echo
  echo "Files: *"
  echo "Copyright: $years the 時計 authors"
  echo "License: Expat"
  sed -n '/^Permission/,$p' "$root/LICENSE" | sed 's/^$/./; s/^/ /'
} >"$doc/copyright"
{
  echo "$CLOCK_INSTALL_NAME ($CLOCK_VERSION) unstable; urgency=medium"
  echo
  echo "  * Release $CLOCK_VERSION."
  echo
  echo " -- $maintainer  $(date -R -d "@$SOURCE_DATE_EPOCH")"
} | gzip -9n >"$doc/changelog.gz"

# dpkg-shlibdeps reads the package's name from a debian/control of its own.
shlibs=$build/shlibs
mkdir -p "$shlibs/debian"
printf 'Source: %s\n\nPackage: %s\nArchitecture: any\n' "$CLOCK_INSTALL_NAME" "$CLOCK_INSTALL_NAME" \
  >"$shlibs/debian/control"
depends=$(cd "$shlibs" && dpkg-shlibdeps -O -e"$binary" 2>/dev/null | sed -n 's/^shlibs:Depends=//p')

find "$stage" -type d -exec chmod 0755 {} +
find "$stage" -type f -exec chmod 0644 {} +
chmod 0755 "$binary"
mkdir -p "$stage/DEBIAN"
(cd "$stage" && find usr -type f | sort | xargs md5sum) >"$stage/DEBIAN/md5sums"
architecture=$(dpkg --print-architecture)
cat >"$stage/DEBIAN/control" <<CONTROL
Package: $CLOCK_INSTALL_NAME
Version: $CLOCK_VERSION
Architecture: $architecture
Maintainer: $maintainer
Installed-Size: $(du -sk --exclude=DEBIAN "$stage" | cut -f1)
Depends: $depends
Recommends: fonts-ipaexfont-gothic | fonts-vlgothic | fonts-noto-cjk
Section: x11
Priority: optional
Homepage: $CLOCK_HOMEPAGE
Description: analog desk clock
 Tokei (時計) shows the local time on a round dial with the numerals 1 to 12 and
 three hands, in one resizable window whose face always fills the largest
 square that fits. It remembers where its window was and how large it was.
CONTROL
chmod 0644 "$stage/DEBIAN/"*
find "$stage" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +

mkdir -p "$dist"
package=$dist/${CLOCK_INSTALL_NAME}_${CLOCK_VERSION}_$architecture.deb
dpkg-deb --root-owner-group -Zxz --build "$stage" "$package" >/dev/null
echo "$package"
