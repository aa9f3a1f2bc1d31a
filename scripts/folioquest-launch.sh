#!/bin/sh
# Starts Folioquest in the user's data folder, ${XDG_DATA_HOME:-~/.local/share}/folioquest, made on
# first use: the program keeps its saved list and its downloads in its working directory.
# Installed as "folioquest-launch"; the desktop entry runs it. FOLIOQUEST_PROGRAM names another program
# to start (a build tree's client, say); otherwise the "folioquest" next to this script, else on PATH.
set -eu

fail() {
    echo "folioquest-launch: $*" >&2
    exit 127
}

# The XDG rules ignore a relative XDG_DATA_HOME.
case "${XDG_DATA_HOME:-}" in
    /*) data_home=$XDG_DATA_HOME ;;
    *)
        [ -n "${HOME:-}" ] || fail "neither XDG_DATA_HOME nor HOME is set"
        data_home=$HOME/.local/share
        ;;
esac
data_dir=$data_home/folioquest

program=${FOLIOQUEST_PROGRAM:-}
if [ -z "$program" ]; then
    here=$(CDPATH='' cd -- "$(dirname -- "$0")" && pwd)
    if [ -x "$here/folioquest" ]; then
        program=$here/folioquest
    else
        program=folioquest
    fi
fi
# The program is started from the data folder, so a relative path must be made absolute first.
case "$program" in
    */*)
        dir=$(CDPATH='' cd -- "$(dirname -- "$program")" 2>/dev/null && pwd) || fail "cannot find $program"
        program=$dir/$(basename -- "$program")
        ;;
    *) program=$(command -v "$program") || fail "the $program program is not installed" ;;
esac
[ -x "$program" ] || fail "cannot run $program"

mkdir -p -- "$data_dir" || fail "cannot make the data folder $data_dir"
cd -- "$data_dir"
exec "$program" "$@"
