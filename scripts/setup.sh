#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those that are missing.
set -euo pipefail
packages=(
  build-essential cmake pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  libbullet-dev libsqlite3-dev nlohmann-json3-dev libglm-dev libcli11-dev
  libgtest-dev libgmock-dev libbenchmark-dev fonts-dejavu-core
  libcurl4-openssl-dev libwebsockets-dev libmsgpack-cxx-dev
  xvfb xauth xdotool
  clang clang-format libclang-rt-14-dev ccache
)
exec bash "$(dirname "$0")/install_packages.sh" setup "${packages[@]}"
