#!/usr/bin/env bash
# Installs every Debian package the project needs to build, test and run.
# Run as root on Debian 12; running it again changes nothing.
set -euo pipefail

packages=(
  build-essential
  clang
  cmake
  ninja-build
  pkg-config
  git
  libgtest-dev
  libgmock-dev
  libpugixml-dev
  openssl
  python3
  lua5.4
  libwxgtk3.2-dev
  libwxgtk-webview3.2-dev
  libjsoncpp-dev
  libsecret-1-dev
  libcurl4-openssl-dev
  xvfb
  xauth
  fonts-wqy-microhei
  imagemagick
  unicode-data
  7zip
  libgtk-3-dev
  # The window tests press and move the pointer through the X server.
  libxtst-dev
  libpng-dev
  # The end-to-end test: a window manager on its Xvfb display, keys,
  # clicks and typed text, the keymap for typed Chinese, window positions.
  openbox
  xdotool
  x11-xserver-utils
  x11-utils
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done

if ((${#missing[@]})); then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update
  apt-get install -y --no-install-recommends "${missing[@]}"
fi
