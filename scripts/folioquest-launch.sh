#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Folioquest team
# SPDX-License-Identifier: GPL-3.0-or-later
# Starts Folioquest in the user's data folder, ${XDG_DATA_HOME:-~/.local/share}/folioquest, made on
# first use: the program keeps its saved list and its downloads in its working directory.
# When the configured service address is an http address on this machine and nothing answers there,
# starts folioquest-bookserver on it first, for as long as the client runs, and stops it afterwards; the
# server never outlives the launcher, also when the launcher is killed.
# Installed as "folioquest-launch"; the desktop entry runs it. FOLIOQUEST_PROGRAM and
# FOLIOQUEST_BOOKSERVER name other programs to start (a build tree's, say); otherwise the ones next to
# this script, else on PATH.
set -u

fail() {
    echo "folioquest-launch: $*" >&2
    exit 127
}
say() { echo "folioquest-launch: $*" >&2; }

here=$(CDPATH='' cd -- "$(dirname -- "$0")" && pwd) || fail "cannot find the folder of $0"

# The XDG rules ignore a relative XDG_DATA_HOME.
case "${XDG_DATA_HOME:-}" in
    /*) data_home=$XDG_DATA_HOME ;;
    *)
        [ -n "${HOME:-}" ] || fail "neither XDG_DATA_HOME nor HOME is set"
        data_home=$HOME/.local/share
        ;;
esac
data_dir=$data_home/folioquest

# The program works in the data folder: a file named to --export-list or --import-list is named from the
# caller's folder.
args=()
file_follows=
for arg in "$@"; do
    if [ -n "$file_follows" ]; then
        case "$arg" in /* | '') ;; *) arg=$PWD/$arg ;; esac
        file_follows=
    else
        case "$arg" in
            --export-list | --import-list) file_follows=1 ;;
            --export-list=?* | --import-list=?*)
                case "${arg#*=}" in /*) ;; *) arg=${arg%%=*}=$PWD/${arg#*=} ;; esac
                ;;
        esac
    fi
    args+=("$arg")
done
set -- "${args[@]}"

# A program given by name or path, as an absolute path: $1 the chosen one (may be empty), $2 the name
# to look for next to this script and on PATH. Empty output when there is none.
find_program() {
    local program=$1 name=$2 dir
    if [ -z "$program" ]; then
        if [ -x "$here/$name" ]; then program=$here/$name; else program=$name; fi
    fi
    # The programs are started from the data folder, so a relative path is made absolute here.
    case "$program" in
        */*)
            dir=$(CDPATH='' cd -- "$(dirname -- "$program")" 2>/dev/null && pwd) || return 1
            program=$dir/$(basename -- "$program")
            ;;
        *) program=$(command -v -- "$program") || return 1 ;;
    esac
    [ -x "$program" ] && [ ! -d "$program" ] || return 1
    echo "$program"
}

program=$(find_program "${FOLIOQUEST_PROGRAM:-}" folioquest) \
    || fail "cannot run ${FOLIOQUEST_PROGRAM:-folioquest}: not found or not a program"

mkdir -p -- "$data_dir" || fail "cannot make the data folder $data_dir"
cd -- "$data_dir" || fail "cannot enter the data folder $data_dir"

# The value of key $2 in section [$1] of the INI file $3 (the form the client's settings are stored
# in), without surrounding quotes; nothing when it is not there.
ini_value() {
    [ -r "$3" ] || return 1
    awk -v section="[$1]" -v key="$2" '
        { sub(/\r$/, "") }
        /^[ \t]*\[/ { inside = ($0 == section); next }
        inside {
            line = $0
            sub(/^[ \t]+/, "", line)
            if (index(line, key) != 1) next
            rest = substr(line, length(key) + 1)
            if (rest !~ /^[ \t]*=/) next
            sub(/^[ \t]*=[ \t]*/, "", rest)
            sub(/[ \t]+$/, "", rest)
            if (rest ~ /^".*"$/) rest = substr(rest, 2, length(rest) - 2)
            print rest
            found = 1
            exit
        }
        END { exit !found }' "$3"
}

# The service address as the client reads it: the environment, then the user's settings, then the
# machine's, then the default.
configured_address() {
    local config_home dir value
    if [ -n "${FOLIOQUEST_SERVICE_URL:-}" ]; then
        echo "$FOLIOQUEST_SERVICE_URL"
        return
    fi
    case "${XDG_CONFIG_HOME:-}" in
        /*) config_home=$XDG_CONFIG_HOME ;;
        *) config_home=${HOME:-/nonexistent}/.config ;;
    esac
    # Qt looks for the machine's settings in /etc/xdg only.
    for dir in "$config_home" /etc/xdg; do
        value=$(ini_value Service BaseAddress "$dir/Folioquest/Folioquest.conf") && [ -n "$value" ] && {
            echo "$value"
            return
        }
    done
    echo "http://127.0.0.1:8480"
}

server=
stop_server() {
    if [ -n "$server" ]; then
        kill "$server" 2>/dev/null
        wait "$server" 2>/dev/null
        server=
    fi
}

# Starts the book server when the address is a local http one where nothing answers. Leaves its
# process id in $server.
start_server_if_needed() {
    local address=$1 rest hostport host port bind catalogue packaged server_program
    case "$address" in
        [Hh][Tt][Tt][Pp]://*) rest=${address#*://} ;;
        *) return 0 ;;
    esac
    hostport=${rest%%[/?#]*}
    hostport=${hostport##*@}
    case "$hostport" in
        \[*\]:*) host=${hostport%%]:*}; host=${host#[}; port=${hostport##*]:} ;;
        \[*\]) host=${hostport#[}; host=${host%]}; port=80 ;;
        *:*) host=${hostport%:*}; port=${hostport##*:} ;;
        *) host=$hostport; port=80 ;;
    esac
    case "$port" in '' | *[!0-9]*) return 0 ;; esac
    case "$host" in
        127.*) bind=$host ;;
        [Ll][Oo][Cc][Aa][Ll][Hh][Oo][Ss][Tt]) bind=127.0.0.1 host=127.0.0.1 ;;
        ::1) bind=::1 ;;
        *) return 0 ;;
    esac

    answers() { (exec 3<>"/dev/tcp/$host/$port") 2>/dev/null; }
    answers && return 0

    server_program=$(find_program "${FOLIOQUEST_BOOKSERVER:-}" folioquest-bookserver) || {
        say "nothing answers at $address, and folioquest-bookserver is not installed"
        return 0
    }
    # The server's catalogue lives in the data folder, where the server may also write beside it. The
    # one built with the package is copied there when it is newer (so the first start is instant, and
    # an upgrade brings its books); without one, the server builds it there on its first start.
    catalogue=$data_dir/catalogue.sqlite
    packaged=$here/../share/folioquest/catalogue.sqlite
    if [ -r "$packaged" ] && { [ ! -e "$catalogue" ] || [ "$packaged" -nt "$catalogue" ]; }; then
        cp --preserve=timestamps -- "$packaged" "$catalogue.new" && mv -f -- "$catalogue.new" "$catalogue" \
            || { rm -f -- "$catalogue.new"; say "cannot copy the catalogue $packaged into $data_dir"; }
    fi

    # The server ends with the launcher however the launcher ends, even killed: the kernel sends it
    # SIGTERM when the launcher goes (PR_SET_PDEATHSIG, set by setpriv). The shell between them starts
    # the server only while the launcher is still its parent, so a launcher gone before that never
    # leaves a server behind.
    if command -v setpriv >/dev/null 2>&1; then
        setpriv --pdeathsig TERM -- /bin/sh -c '[ "$PPID" = "$1" ] || exit 0; shift; exec "$@"' \
            folioquest-bookserver $$ \
            "$server_program" --bind "$bind" --port "$port" --catalogue "$catalogue" --quiet >/dev/null &
    else
        "$server_program" --bind "$bind" --port "$port" --catalogue "$catalogue" --quiet >/dev/null &
    fi
    server=$!
    # Building a catalogue takes a while on the first start; otherwise the server answers at once.
    until answers; do
        if ! kill -0 "$server" 2>/dev/null; then
            wait "$server" 2>/dev/null
            server=
            # Another launcher may have started one at the same moment.
            answers || say "folioquest-bookserver did not start on $bind port $port"
            return 0
        fi
        sleep 0.1
    done
}

trap stop_server EXIT
# A stop signal to the launcher ends it (stopping the server) once the client has ended.
trap 'exit 129' HUP
trap 'exit 143' TERM

start_server_if_needed "$(configured_address)"
if [ -z "$server" ]; then
    trap - EXIT HUP TERM
    shopt -s execfail
    exec "$program" "$@"
    fail "cannot run $program"
fi

# The client runs in the foreground: Ctrl+C in a terminal reaches it, and it saves its list and ends;
# then the server is stopped.
status=0
"$program" "$@" || status=$?
exit "$status"
