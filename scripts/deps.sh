#!/bin/sh
# Installs every package the build, the program and the tests need (Debian 12).
set -eu
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
$SUDO apt-get install -y --no-install-recommends \
  build-essential cmake ninja-build ccache lld pkg-config git ca-certificates \
  clang libclang-rt-14-dev llvm \
  libgtest-dev libgmock-dev libbenchmark-dev \
  libssl-dev openssl \
  libavcodec-dev libavutil-dev libavformat-dev libswscale-dev ffmpeg \
  libyuv-dev libpng-dev libjpeg62-turbo-dev libinih-dev libasound2-dev libxext-dev \
  libegl-dev libgl-dev libgles-dev libx11-dev libegl-mesa0 libgl1-mesa-dri \
  xvfb xauth x11-utils xdotool \
  qtbase5-dev qtmultimedia5-dev libqt5sql5-sqlite qtwebengine5-dev libqt5webchannel5-dev libqt5svg5-dev breeze-icon-theme \
  libjsoncpp-dev libqrencode-dev libxlsxwriter-dev zbar-tools sqlite3 libsqlite3-dev python3-openpyxl \
  python3 iproute2 procps util-linux mount e2fsprogs \
  libfreetype-dev libfontconfig-dev fonts-dejavu-core \
  dbus-bin xdg-utils
