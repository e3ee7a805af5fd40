#!/usr/bin/env bash
# Installs the Debian packages that `make run`, `make deb` or `make test` needs and that are
# missing: the build dependencies that debian/control names (for ARCH, the machine's own by
# default), and what the program and the tests need beyond them.
# Usage: tools/deps.sh run|deb|test [ARCH]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
# The cross builds and their runs under qemu-user that `make test` checks (the Makefile's
# CROSS_ARCHITECTURES).
cross_architectures=(arm64 armhf)

# Beyond the build dependencies: a font for the face's numerals, and xdpyinfo for `make run`.
run_packages=(dpkg-dev fonts-dejavu-core x11-utils)
test_packages=(
  "${run_packages[@]}"
  googletest libgtest-dev
  g++-mingw-w64-x86-64-posix wine wine64 fonts-wine libgl1-mesa-dri
  xvfb xauth openbox xdotool wmctrl x11-utils x11-apps x11-xserver-utils faketime imagemagick
  clang lld libclang-rt-dev python3 python3-yaml
  lintian desktop-file-utils appstream file man-db autopkgtest
  rpm rpmlint
  qemu-user
  nsis zip unzip
  strace libnss-wrapper
  xfwm4 kwin-x11 kwin-wayland kwin-style-breeze mutter sway weston xwayland dbus dbus-x11 jq xfce4-session x11-session-utils
)

mode=${1:-}
native=$(dpkg --print-architecture)
architectures=("${2:-$native}")
case "$mode" in
  run | deb) wanted=("${run_packages[@]}") ;;
  test)
    wanted=("${test_packages[@]}")
    architectures+=("${cross_architectures[@]}")
    ;;
  *) echo "usage: $0 run|deb|test [ARCH]" >&2; exit 2 ;;
esac
cross=()
for architecture in "${architectures[@]}"; do
  [ "$architecture" = "$native" ] || cross+=("$architecture")
done
# The cross compiler and, to run what it builds under qemu-user, that architecture's C++ runtime.
for architecture in "${cross[@]}"; do wanted+=("crossbuild-essential-$architecture" "libstdc++6:$architecture"); done

missing=()
for package in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
unbuilt=()
for architecture in "${architectures[@]}"; do
  (cd "$root" && dpkg-checkbuilddeps -a "$architecture" 2>/dev/null) || unbuilt+=("$architecture")
done
[ ${#missing[@]} -eq 0 ] && [ ${#unbuilt[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
apt_get=("${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=300)
for architecture in "${cross[@]}"; do
  dpkg --print-foreign-architectures | grep -qx "$architecture" || "${sudo[@]}" dpkg --add-architecture "$architecture"
done
"${apt_get[@]}" update
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  "${apt_get[@]}" install -y --no-install-recommends "${missing[@]}"
fi
for architecture in "${unbuilt[@]}"; do
  echo "Installing the build dependencies of debian/control for $architecture"
  (cd "$root" && "${apt_get[@]}" build-dep -y --no-install-recommends -a "$architecture" ./)
done
