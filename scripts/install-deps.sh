#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Folioquest team
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs every Debian package Folioquest needs to build, run, test, fuzz and benchmark.
# Safe to run again: packages already present are left as they are.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git clang-format
  reuse  # every file's copyright and licence, checked by the test command
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev
  qt6-l10n-tools qt6-tools-dev qt6-translations-l10n  # lupdate and lrelease, their CMake functions, Qt's own translations
  libcurl4-openssl-dev libtinyxml-dev libcpp-httplib-dev libsqlite3-dev sqlite3
  libboost1.74-dev  # the book server's HTTP engine: Boost.Asio and Boost.Beast, header-only
  nginx-light apache2-utils  # scripts/bench.sh: the book server measured against nginx, both driven by ApacheBench
  libpq-dev postgresql  # offers in PostgreSQL; its tests run a real server
  nlohmann-json3-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libglpk-dev  # the purchase plan's oracle in its tests and benchmark, never linked into the program
  librsvg2-bin fonts-dejavu-core fonts-dejavu-extra fonts-liberation2 fontconfig
  clang libclang-rt-14-dev
  desktop-file-utils appstream xdg-utils
  xvfb xdotool imagemagick pngquant optipng  # scripts/screenshots.sh, scripts/readme-pictures.sh
  x11-utils  # the desktop scale test: xprop sets the display's Xft.dpi
  dpkg-dev file lintian man-db  # scripts/package.sh: CPack's dpkg-shlibdeps, the package checker
  debootstrap  # scripts/package-test.sh: a throw-away Debian root to install the package into
  at-spi2-core dbus dbus-x11 python3 python3-pyatspi  # the accessibility bridge test (AT-SPI, as screen readers see it)
  orca speech-dispatcher openbox  # the screen reader test: what the real Orca says, its speech server's dummy voice, a window manager for the keyboard focus
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
