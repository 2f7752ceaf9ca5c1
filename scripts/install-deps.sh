#!/usr/bin/env bash
# Installs what building wyrmbit needs on Debian, when it is missing, and the packages
# named as arguments. As root it runs apt-get; otherwise it prints the command to run and fails.
set -euo pipefail

packages=(g++ cmake make pkg-config libsdl2-dev libx11-dev libpng-dev zlib1g-dev libgtest-dev libsdl2-image-dev "$@")
if [ "${WYRMBIT_DEPS_FOR:-}" = test ]; then
  # openbox: a window manager, so the window tests read the title bar as desktops show it (xprop)
  packages+=(imagemagick xvfb xauth xdotool x11-utils openbox)
fi
# The Debian package and the distribution's checkers of it (the tests check it too).
if [ "${WYRMBIT_DEPS_FOR:-}" = test ] || [ "${WYRMBIT_DEPS_FOR:-}" = package ]; then
  packages+=(dpkg-dev file lintian desktop-file-utils appstream man-db)
fi
if [ "${WYRMBIT_DEPS_FOR:-}" = fuzz ]; then
  packages+=(clang-14 libclang-rt-14-dev)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
else
  echo "wyrmbit needs these Debian packages: ${missing[*]}" >&2
  echo "Install them with:  sudo apt-get install ${missing[*]}" >&2
  exit 1
fi
