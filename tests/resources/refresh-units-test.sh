#!/bin/sh
# SPDX-FileCopyrightText: 2026 The Folioquest team
# SPDX-License-Identifier: GPL-3.0-or-later
# The daily price check's user timer and service as systemd reads them: syntax, the timer's schedule, and
# the program the service runs (the launcher of this tree standing in for the installed one).
# Usage: refresh-units-test.sh UNIT_DIR LAUNCHER
set -eu
unit_dir=$1
launcher=$2
command -v systemd-analyze >/dev/null 2>&1 || { echo "no systemd-analyze: skipped"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$unit_dir/folioquest-refresh.timer" "$unit_dir/folioquest-refresh.service" "$work/"
sed -i "s|/usr/bin/folioquest-launch|$launcher|" "$work/folioquest-refresh.service"
# Warnings count as failures too: systemd-analyze prints them and still ends with 0.
out=$(systemd-analyze verify --man=no "$work/folioquest-refresh.timer" "$work/folioquest-refresh.service" 2>&1) || {
    echo "$out"
    exit 1
}
[ -z "$out" ] || { echo "$out"; exit 1; }
grep -qx 'Persistent=true' "$work/folioquest-refresh.timer"
grep -qx 'OnCalendar=daily' "$work/folioquest-refresh.timer"
grep -q '^RandomizedDelaySec=' "$work/folioquest-refresh.timer"
grep -q -- '--refresh-list$' "$work/folioquest-refresh.service"
echo "ok"
