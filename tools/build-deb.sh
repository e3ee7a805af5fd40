#!/usr/bin/env bash
# Builds the Debian source package and the binary package for ARCH with dpkg-buildpackage, from
# a copy of the tracked files (as they are in the work tree) in build/deb-ARCH and an upstream
# tarball of them, and copies them with their .changes and .buildinfo into DIST-DIR. Two runs from two clones of one commit give
# the same .deb: the dates are the last commit's, and the build's path is mapped away.
# Usage: tools/build-deb.sh ARCH DIST-DIR
set -euo pipefail

architecture=$1
root=$(cd "$(dirname "$0")/.." && pwd)
dist=$(realpath -m "$2")
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct)}
export LC_ALL=C.UTF-8 TZ=UTC
umask 022

name=$(cd "$root" && dpkg-parsechangelog -S Source)
version=$(cd "$root" && dpkg-parsechangelog -S Version)
upstream=${version%-*}
work=$root/build/deb-$architecture
tree=$work/$name-$upstream
rm -rf "$work"
mkdir -p "$tree"
git -C "$root" ls-files -z | (cd "$root" && xargs -0 cp --parents -t "$tree")
# The upstream tarball: the same files less debian/, sorted, dated by the last commit, with the
# modes a clone made under any umask has.
git -C "$root" ls-files -z -- . ':!debian' |
  tar -C "$root" --create --null --files-from=- --transform="s,^,$name-$upstream/," \
    --mtime="@$SOURCE_DATE_EPOCH" --owner=0 --group=0 --numeric-owner --mode=go-w |
  xz -6 >"$work/${name}_$upstream.orig.tar.xz"

# No signature: whoever publishes the packages signs them. The build's long log is kept apart.
log=$work.log
echo "dpkg-buildpackage for $architecture, its log in ${log#"$root"/}"
if ! (cd "$tree" && dpkg-buildpackage --build=full --host-arch="$architecture" --no-sign -j"${JOBS:-2}") >"$log" 2>&1; then
  tail -n 40 "$log" >&2
  exit 1
fi
mkdir -p "$dist"
cp "$work"/*.dsc "$work"/*.tar.* "$work"/*.deb "$work"/*.changes "$work"/*.buildinfo "$dist/"
echo "$dist/${name}_${version}_$architecture.deb"
