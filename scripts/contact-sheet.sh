#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Folioquest team
# SPDX-License-Identifier: GPL-3.0-or-later
# Renders every picture of resources/ (icon, cursor and the PNG pictures, each from its SVG source at
# its own size) onto one PNG, labelled with its resource id and pixel size, for review.
# Usage: scripts/contact-sheet.sh [OUTPUT.png]   (default: build/contact-sheet.png)
# Needs only rsvg-convert. Pictures larger than a cell are shown scaled down, tiny ones (icon-sized
# buttons, the cursor) twice as large; the label always gives the true size.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/build/contact-sheet.png}
command -v rsvg-convert >/dev/null || { echo "contact-sheet: rsvg-convert is missing (apt-get install librsvg2-bin)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# PNG width and height from the IHDR chunk (big-endian, bytes 16..23).
png_size() {
  od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%d %d\n", $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8 }'
}

cell_w=480 max_w=456 max_h=330 cols=4 label_h=44 pad=24
sources=$(printf '%s\n' "$root"/resources/icon/*.svg "$root"/resources/art/*.svg "$root"/resources/cursor/*.svg |
          awk -F/ '{ print $NF "\t" $0 }' | sort -n | cut -f2)

items=() # "file id name w h dw dh"
for svg in $sources; do
  base=$(basename "$svg" .svg)
  id=${base%%-*}
  name=${base#*-}
  rsvg-convert "$svg" -o "$work/$base.png"
  read -r w h < <(png_size "$work/$base.png")
  dw=$w dh=$h zoom=""
  if (( w <= 120 && h <= 120 )); then dw=$(( w * 2 )); dh=$(( h * 2 )); zoom=" (shown 2×)"; fi
  if (( w > max_w || h > max_h )); then
    if (( w * max_h > h * max_w )); then dw=$max_w; dh=$(( h * max_w / w )); else dh=$max_h; dw=$(( w * max_h / h )); fi
  fi
  items+=("$base.png $id $name $w $h $dw $dh$zoom")
done

body=$work/body.svgfrag
: > "$body"
y=$pad col=0 row_h=0
for item in "${items[@]}"; do
  read -r file id name w h dw dh zoom <<<"$item"
  x=$(( pad + col * cell_w ))
  cx=$(( x + (cell_w - pad - dw) / 2 ))
  cat >>"$body" <<FRAG
  <rect x="$(( cx - 1 ))" y="$(( y - 1 ))" width="$(( dw + 2 ))" height="$(( dh + 2 ))" fill="url(#checks)" stroke="#9aa3ad"/>
  <image x="$cx" y="$y" width="$dw" height="$dh" href="$file" preserveAspectRatio="none"/>
  <text x="$(( x + (cell_w - pad) / 2 ))" y="$(( y + dh + 24 ))" text-anchor="middle"><tspan font-weight="bold">$id</tspan>  $name  ${w}×${h}${zoom:+ $zoom}</text>
FRAG
  (( dh + label_h > row_h )) && row_h=$(( dh + label_h ))
  col=$(( col + 1 ))
  if (( col == cols )); then col=0; y=$(( y + row_h + pad )); row_h=0; fi
done
(( col > 0 )) && y=$(( y + row_h + pad ))

sheet_w=$(( pad + cols * cell_w )) sheet_h=$(( y + 40 ))
{
  cat <<HEAD
<svg xmlns="http://www.w3.org/2000/svg" width="$sheet_w" height="$sheet_h" font-family="DejaVu Sans, sans-serif" font-size="15" fill="#1f2933">
  <defs>
    <pattern id="checks" width="16" height="16" patternUnits="userSpaceOnUse">
      <rect width="16" height="16" fill="#ffffff"/><rect width="8" height="8" fill="#dfe3e8"/><rect x="8" y="8" width="8" height="8" fill="#dfe3e8"/>
    </pattern>
  </defs>
  <rect width="$sheet_w" height="$sheet_h" fill="#f4f5f7"/>
HEAD
  cat "$body"
  cat <<TAIL
  <text x="$pad" y="$(( sheet_h - 16 ))" font-size="13" fill="#52606d">Folioquest pictures: resource id, source name, pixel size. Large pictures are shown scaled down, tiny ones at twice their size.</text>
</svg>
TAIL
} > "$work/sheet.svg"

mkdir -p "$(dirname "$out")"
rsvg-convert "$work/sheet.svg" -o "$out"
echo "contact sheet: $out"
