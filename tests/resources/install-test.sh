#!/bin/sh
# SPDX-FileCopyrightText: 2026 The Folioquest team
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs into a scratch prefix and checks every file a desktop needs: the programs, the launcher, the
# desktop entry, metainfo and icons, and a manual page for each program that reads without warnings.
# Usage: install-test.sh CMAKE BUILD_DIR DATADIR BINDIR MANDIR
set -eu
cmake=$1 build=$2 datadir=$3 bindir=$4 mandir=$5
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT

# Through DESTDIR, so that even files installed by absolute path stay in the scratch folder.
DESTDIR=$stage "$cmake" --install "$build" --prefix /usr >/dev/null
prefix=$stage/usr

id=example.folioquest.Folioquest
missing=0
for f in \
    "$datadir/applications/$id.desktop" \
    "$datadir/metainfo/$id.metainfo.xml" \
    "$datadir/icons/hicolor/scalable/apps/$id.svg" \
    "$datadir/icons/hicolor/16x16/apps/$id.png" \
    "$datadir/icons/hicolor/24x24/apps/$id.png" \
    "$datadir/icons/hicolor/32x32/apps/$id.png" \
    "$datadir/icons/hicolor/48x48/apps/$id.png" \
    "$datadir/icons/hicolor/64x64/apps/$id.png" \
    "$datadir/icons/hicolor/128x128/apps/$id.png" \
    "$datadir/icons/hicolor/256x256/apps/$id.png"; do
    [ -s "$prefix/$f" ] || { echo "missing: $f"; missing=1; }
done
for program in folioquest folioquest-bookserver folioquest-launch; do
    [ -x "$prefix/$bindir/$program" ] || { echo "missing or not executable: $bindir/$program"; missing=1; }
    page="$prefix/$mandir/man1/$program.1.gz"
    [ -s "$page" ] || { echo "missing: $mandir/man1/$program.1.gz"; missing=1; continue; }
    # What Debian's package checker runs on a manual page: any warning is a fault of the page.
    if command -v man >/dev/null; then
        warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
        [ -z "$warnings" ] || { echo "$program.1: $warnings"; missing=1; }
    fi
done
# The developers' tool is installed only when asked for.
[ ! -e "$prefix/$bindir/folioquest-check" ] || { echo "folioquest-check installed"; missing=1; }

# Each PNG icon is a real PNG of its folder's size (width and height from the IHDR chunk).
for size in 16 24 32 48 64 128 256; do
    f="$prefix/$datadir/icons/hicolor/${size}x${size}/apps/$id.png"
    [ -s "$f" ] || continue
    got=$(od -An -tu1 -j16 -N8 "$f" | awk '{ printf "%dx%d", $3*256+$4, $7*256+$8 }')
    [ "$got" = "${size}x${size}" ] || { echo "$f is $got"; missing=1; }
done

# The desktop entry starts the installed launcher, and names the installed icon.
grep -qx "Exec=folioquest-launch" "$prefix/$datadir/applications/$id.desktop" || { echo "Exec line"; missing=1; }
grep -qx "Icon=$id" "$prefix/$datadir/applications/$id.desktop" || { echo "Icon line"; missing=1; }
[ "$missing" -eq 0 ]
