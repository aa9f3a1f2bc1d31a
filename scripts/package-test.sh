#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Folioquest team
# SPDX-License-Identifier: GPL-3.0-or-later
# Tries the Debian package the way a newcomer meets it, in a throw-away Debian 12 root: installs it
# with apt, makes a fresh user, starts the desktop entry's command under Xvfb as that user, searches,
# opens a book, ends the program with the exit question, then removes and purges the package and
# checks that nothing of it is left. Screenshots of the installed program go to OUTDIR.
# Usage (as root; needs debootstrap and the Debian mirror):
#   scripts/package-test.sh PATH/TO/folioquest_VERSION_ARCH.deb OUTDIR [ROOT]
# ROOT: a root made by an earlier run (debootstrap is skipped); kept afterwards. Without it a new
# root is made under /var/tmp and deleted at the end.
set -euo pipefail

say() { echo "package-test: $*" >&2; }
fail() { say "FAIL: $*"; exit 1; }

if [ "${1:-}" = --inside ]; then
    inside=1
    shift
else
    inside=0
fi
[ $# -ge 2 ] || { echo "usage: $0 PACKAGE.deb OUTDIR [ROOT]" >&2; exit 2; }
deb=$(realpath "$1")
mkdir -p "$2"
out=$(realpath "$2")

if [ "$inside" = 0 ]; then
    [ "$(id -u)" = 0 ] || fail "run as root (debootstrap, chroot)"
    [ -f "$deb" ] || fail "no package $deb"
    if [ -n "${3:-}" ]; then
        root=$(realpath "$3")
        keep=1
    else
        root=$(mktemp -d /var/tmp/folioquest-root.XXXXXX)
        keep=0
    fi
    if [ ! -x "$root/usr/bin/apt-get" ]; then
        say "making a Debian 12 root in $root"
        debootstrap --variant=minbase bookworm "$root" http://deb.debian.org/debian >&2
    fi
    # The rest runs in a mount namespace of its own: the root's mounts go away with it, whatever happens.
    status=0
    unshare --mount --propagation private -- "$0" --inside "$deb" "$out" "$root" || status=$?
    if [ "$keep" = 0 ]; then
        # Nothing may be mounted below the root any more before it is deleted.
        if grep -q " $root/" /proc/mounts; then
            say "mounts left below $root; not deleting it"
        else
            rm -rf "$root"
        fi
    fi
    [ "$status" = 0 ] && say "passed" || say "failed"
    exit "$status"
fi

# --- inside the mount namespace
root=$3
mount -t proc proc "$root/proc"
mount --rbind /dev "$root/dev"
mount -t tmpfs tmpfs "$root/tmp"
mount -t tmpfs tmpfs "$root/run"
cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
in_root() { chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive "$@"; }

pids=()
# A process and all its descendants, by process id.
process_tree() {
    local child
    echo "$1"
    for child in $(ps -o pid= --ppid "$1" 2>/dev/null); do process_tree "$child"; done
}
cleanup() {
    local all=() pid
    for pid in "${pids[@]}"; do all+=($(process_tree "$pid")); done
    for pid in "${all[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
}
trap cleanup EXIT

# Polls a command every 100 ms for at most $1 seconds.
wait_for() {
    local tries=$(($1 * 10))
    shift
    until "$@"; do
        ((tries-- > 0)) || return 1
        sleep 0.1
    done
}

say "installing the test's own tools (X server, xdotool, ImageMagick, man)"
in_root apt-get update -q >&2
in_root apt-get install -y -q --no-install-recommends xvfb xdotool imagemagick man-db procps >&2

# Everything on the system before the package, to find what it leaves behind.
list_files() { in_root find / -xdev \( -path /proc -o -path /sys -o -path /dev -o -path /tmp -o -path /run \
    -o -path /var/cache/apt -o -path /var/lib/apt/lists -o -path /var/log -o -path /var/cache/man \) -prune \
    -o -print | sort; }
list_files >"$out/files-before.txt"

say "apt-get install ./$(basename "$deb")"
cp "$deb" "$root/tmp/"
in_root apt-get install -y -q "/tmp/$(basename "$deb")" >&2
in_root dpkg -L folioquest >"$out/package-files.txt"
for f in /usr/bin/folioquest /usr/bin/folioquest-bookserver /usr/bin/folioquest-launch \
    /usr/share/applications/example.folioquest.Folioquest.desktop \
    /usr/share/metainfo/example.folioquest.Folioquest.metainfo.xml \
    /usr/share/icons/hicolor/48x48/apps/example.folioquest.Folioquest.png \
    /usr/share/icons/hicolor/scalable/apps/example.folioquest.Folioquest.svg \
    /usr/share/folioquest/catalogue.sqlite /lib/systemd/system/folioquest-bookserver.service \
    /etc/default/folioquest-bookserver; do
    [ -e "$root$f" ] || fail "not installed: $f"
done
for page in folioquest folioquest-bookserver folioquest-launch; do
    in_root man -w 1 "$page" >/dev/null || fail "man 1 $page finds no page"
done
say "installed; every file in place, man pages found"

# A fresh account, as a new user gets it (one left from an earlier run in the same root goes first).
in_root userdel --remove student >/dev/null 2>&1 || true
in_root useradd --create-home --shell /bin/bash student
uid=$(in_root id -u student)
home=/home/student
data=$home/.local/share/folioquest

# The desktop entry's command, as the menu would run it.
entry=$root/usr/share/applications/example.folioquest.Folioquest.desktop
command=$(sed -n 's/^Exec=//p' "$entry" | head -1)
[ -n "$command" ] || fail "the desktop entry has no Exec line"
say "the menu runs: $command"

display=
as_student() {
    chroot --userspec=student:student "$root" /usr/bin/env -i HOME=$home USER=student LOGNAME=student \
        PATH=/usr/local/bin:/usr/bin:/bin LANG=C.UTF-8 DISPLAY=:$display XDG_RUNTIME_DIR=/tmp/runtime-student "$@"
}
# The same, in the background, output into the file $1: the process id in $! is the program's own
# (chroot and env replace themselves by it), so the clean-up reaches it.
as_student_bg() {
    local log=$1
    shift
    chroot --userspec=student:student "$root" /usr/bin/env -i HOME=$home USER=student LOGNAME=student \
        PATH=/usr/local/bin:/usr/bin:/bin LANG=C.UTF-8 DISPLAY=:$display XDG_RUNTIME_DIR=/tmp/runtime-student \
        "$@" >"$log" 2>&1 &
    pids+=($!)
}
mkdir -p "$root/tmp/runtime-student"
chmod 700 "$root/tmp/runtime-student"
chown "$uid:$uid" "$root/tmp/runtime-student"

# A display of its own: Xvfb takes a free number and writes it to file descriptor 5.
exec 5>"$out/display"
as_student_bg "$out/xvfb.log" Xvfb -displayfd 5 -screen 0 1280x900x24 -dpi 96 -nolisten tcp
exec 5>&-
wait_for 20 test -s "$out/display" || fail "Xvfb did not start"
display=$(head -1 "$out/display")
say "X display :$display"

as_student_bg "$out/program.log" sh -c "cd $home && exec $command"
launcher=$!

server_runs() { in_root pgrep -u student -f /usr/bin/folioquest-bookserver >/dev/null; }
client_runs() { in_root pgrep -u student -x folioquest >/dev/null; }
wait_for 30 server_runs || fail "no book server was started for the client"
say "the launcher started the installed book server: $(in_root pgrep -a -u student -f /usr/bin/folioquest-bookserver)"

# The main window: 953 x 601 at 96 DPI; the splash screen comes first.
main_window() {
    local id
    for id in $(as_student xdotool search --onlyvisible --name . 2>/dev/null); do
        [ "$(as_student xdotool getwindowgeometry --shell "$id" | awk -F= '/^WIDTH/ { w = $2 } /^HEIGHT/ { h = $2 } END { print w "x" h }')" = 953x601 ] \
            && { echo "$id"; return 0; }
    done
    return 1
}
found_main() { main=$(main_window); }
wait_for 30 found_main || fail "no main window"
shot() { as_student import -window root "/tmp/$1.png" && cp "$root/tmp/$1.png" "$out/$1.png"; say "saved $1.png"; }
# The screen holds still (but for the blinking caret) for three looks in a row, 100 ms apart.
snap() { as_student import -window root "/tmp/snap-$1.ppm" 2>/dev/null; }
pixels_apart() { as_student compare -metric AE /tmp/snap-a.ppm /tmp/snap-b.ppm null: 2>&1 | awk '{ print int($1) }'; }
settled() {
    local same=0 tries=100
    snap a
    while ((tries-- > 0)); do
        sleep 0.1
        snap b
        if (($(pixels_apart) < 200)); then
            ((++same >= 3)) && return 0
        else
            same=0
        fi
        mv "$root/tmp/snap-b.ppm" "$root/tmp/snap-a.ppm"
    done
    return 1
}
settled || fail "the home view did not settle"
shot installed-home

# A search: the keyword box, "calculus", Enter; the results document arrives in the data folder.
as_student xdotool mousemove --window "$main" 476 443 click 1
as_student xdotool type --delay 40 calculus
as_student xdotool key Return
has_results() { grep -q '<book>' "$root$data/search.xml" 2>/dev/null; }
wait_for 20 has_results || fail "no search results arrived"
settled || fail "the results did not settle"
shot installed-results

# The first book: its details and cover.
as_student xdotool mousemove --window "$main" 120 177 click 1
has_cover() { [ -s "$root$data/bookicon.jpg" ]; }
wait_for 20 has_cover || fail "no cover arrived for the first book"
settled || fail "the details did not settle"
shot installed-details

# Escape asks "Are you sure you wish to exit?"; Enter answers Yes.
as_student xdotool mousemove --window "$main" 300 300 key Escape
question() { [ "$(as_student xdotool search --onlyvisible --name . 2>/dev/null | wc -l)" -gt 1 ]; }
wait_for 10 question || fail "no exit question"
settled || true
shot installed-exit-question
as_student xdotool key Return
launcher_ended() { ! kill -0 "$launcher" 2>/dev/null; }
wait_for 20 launcher_ended || fail "the program did not end after Yes"
wait "$launcher" || fail "the launcher ended with status $?"
client_runs && fail "the client still runs"
wait_for 10 eval '! server_runs' || fail "the book server still runs after the client ended"
[ -s "$root$data/MyList.arc" ] || fail "no saved list was written"
say "client ended; the book server stopped with it; the saved list is in $data"

say "apt-get remove folioquest"
in_root apt-get remove -y -q folioquest >&2
for f in /usr/bin/folioquest /usr/bin/folioquest-bookserver /usr/bin/folioquest-launch \
    /usr/share/folioquest /lib/systemd/system/folioquest-bookserver.service; do
    [ ! -e "$root$f" ] || fail "left after removal: $f"
done
[ -e "$root/etc/default/folioquest-bookserver" ] || fail "the settings file went before a purge"
say "apt-get purge folioquest"
in_root apt-get purge -y -q folioquest >&2
in_root dpkg -s folioquest >/dev/null 2>&1 && fail "dpkg still knows the package"

# Nothing of the package is left: none of its files, nothing named after it (the dynamic user's
# folders, the unit's links and state), apart from the test user's own data folder.
left=$(while read -r f; do [ -f "$root$f" ] && echo "$f"; done <"$out/package-files.txt"
    in_root find / -xdev \( -path /proc -o -path /sys -o -path /dev -o -path /home \) -prune \
        -o -iname '*folioquest*' -print)
if [ -n "$left" ]; then
    say "left behind after the purge:"
    echo "$left" >&2
    fail "the package did not remove cleanly"
fi
# The libraries it brought in go with autoremove; what they leave is theirs, listed for the record.
in_root apt-get autoremove --purge -y -q >&2
list_files >"$out/files-after.txt"
comm -13 "$out/files-before.txt" "$out/files-after.txt" \
    | grep -v -e "^/home" -e "^/var/mail/student" -e "^/etc/\(passwd\|group\|shadow\|gshadow\|subuid\|subgid\)-\?$" \
    >"$out/files-left-by-dependencies.txt" || true
say "after autoremove, $(wc -l <"$out/files-left-by-dependencies.txt") paths new since before the install (files-left-by-dependencies.txt)"
say "removed and purged cleanly; the user's data folder $data stays, as a user's files do"
