#!/bin/sh
# SPDX-FileCopyrightText: 2026 The Folioquest team
# SPDX-License-Identifier: GPL-3.0-or-later
# The package's maintainer scripts start and stop units only through deb-systemd-invoke, as debhelper's
# snippets do (policy-rc.d is heard that way); systemctl itself only reloads. Each script runs against
# stand-ins that record what it calls, on a machine that looks booted with systemd.
# Usage: maintainer-scripts-test.sh DEBIAN_DIR
set -eu
debian_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin" "$work/run/systemd/system"
for tool in systemctl deb-systemd-invoke deb-systemd-helper; do
    printf '#!/bin/sh\necho "%s $*" >>"%s/calls"\n' "$tool" "$work" >"$work/bin/$tool"
    chmod +x "$work/bin/$tool"
done

failed=0
run() {
    script=$1
    shift
    sed "s|/run/systemd/system|$work/run/systemd/system|g" "$debian_dir/$script" >"$work/$script"
    : >"$work/calls"
    PATH="$work/bin:$PATH" sh "$work/$script" "$@" || { echo "$script $*: ended with $?"; failed=1; }
    # What lintian's maintainer-script-calls-systemctl check looks for, in what the script did.
    if grep '^systemctl ' "$work/calls" | grep -v ' daemon-reload' >"$work/direct"; then
        echo "$script $* calls systemctl directly:"
        cat "$work/direct"
        failed=1
    fi
}

run prerm remove
grep -qx 'deb-systemd-invoke stop folioquest-bookserver.service' "$work/calls" || {
    echo "prerm remove does not stop the book service"
    failed=1
}
grep -qx "deb-systemd-invoke stop folioquest-feed@\*.timer folioquest-feed@\*.service" "$work/calls" || {
    echo "prerm remove does not stop the feed imports"
    failed=1
}
run postinst configure 1.0
run postrm remove

# The same check as lintian makes on the scripts' text (a line that starts a systemctl command).
for script in preinst postinst prerm postrm; do
    [ -f "$debian_dir/$script" ] || continue
    if grep -nE '^([^#].*;)?[[:space:]]*systemctl\b' "$debian_dir/$script" | grep -v daemon-reload; then
        echo "$script calls systemctl directly"
        failed=1
    fi
done
[ "$failed" = 0 ] && echo "ok"
exit "$failed"
