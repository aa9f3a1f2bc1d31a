#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Folioquest team
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the README's pictures in docs/: runs scripts/screenshots.sh (the real program under Xvfb against
# a book server), keeps the views the README shows and makes them small (256 colours, then lossless
# recompression).
# Usage: scripts/readme-pictures.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
for tool in pngquant optipng; do
  command -v "$tool" >/dev/null || { echo "readme-pictures: $tool is missing (scripts/install-deps.sh)" >&2; exit 1; }
done

shots=$(mktemp -d)
trap 'rm -rf "$shots"' EXIT
"$root/scripts/screenshots.sh" "$shots"

mkdir -p "$root/docs"
for view in normal-home normal-results normal-details normal-saved-list large-details; do
  [ -s "$shots/$view.png" ] || { echo "readme-pictures: no $view.png was made" >&2; exit 1; }
  pngquant --force --skip-if-larger --strip --speed 1 --quality 70-95 --output "$root/docs/$view.png" "$shots/$view.png" \
    || cp "$shots/$view.png" "$root/docs/$view.png"
  optipng -quiet -o5 -strip all "$root/docs/$view.png"
done
du -ch "$root"/docs/*.png | tail -1 | sed 's/^/readme-pictures: docs\/*.png /'
