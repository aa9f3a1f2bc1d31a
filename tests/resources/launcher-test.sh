#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Folioquest team
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the launcher against a stand-in program that records where and how it was started, and, with a
# real book server, checks when the launcher starts one for the client's run and that it stops it after.
# Usage: launcher-test.sh path/to/folioquest-launch.sh path/to/folioquest-bookserver
set -u
launcher=$1
real_server=$2
tmp=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null; done
    rm -rf "$tmp"
}
trap cleanup EXIT
failures=0
failed() {
    echo "FAIL $*"
    failures=$((failures + 1))
}

mkdir -p "$tmp/bin" "$tmp/home" "$tmp/caller"
# The stand-in client: where and how it ran, and whether a book service answered on CHECK_PORT then.
cat >"$tmp/bin/folioquest" <<'FAKE'
#!/bin/bash
printf '%s|%s\n' "$PWD" "$*" >"$RECORD"
if [ -n "${CHECK_PORT:-}" ]; then
    if (exec 3<>"/dev/tcp/127.0.0.1/$CHECK_PORT") 2>/dev/null; then echo yes; else echo no; fi >"$RECORD.service"
fi
# Runs until the file HOLD is made (bounded).
if [ -n "${HOLD:-}" ]; then
    for _ in $(seq 600); do [ -e "$HOLD" ] && break; sleep 0.05; done
fi
exit "${FAKE_STATUS:-0}"
FAKE
# The book server as the launcher starts it: records its arguments and process, then becomes the real
# server on a small invented catalogue (quick to build).
cat >"$tmp/server" <<FAKE
#!/bin/bash
printf '%s\n' "\$*" >"$tmp/server.args"
echo \$\$ >"$tmp/server.pid"
exec "$real_server" "\$@" --synthetic 20
FAKE
chmod +x "$tmp/bin/folioquest" "$tmp/server"
cp "$launcher" "$tmp/bin/folioquest-launch"
RECORD="$tmp/record"
# An address where no book service answers and no server is started: the launcher only starts the client.
nowhere=http://service.invalid:8480

# check NAME EXPECTED_STATUS EXPECTED_RECORD ENV... -- COMMAND...
check() {
    local name=$1 want_status=$2 want_record=$3
    shift 3
    rm -f "$RECORD" "$RECORD.service" "$tmp/server.args" "$tmp/server.pid"
    status=0
    (cd "$tmp/caller" && env -i PATH=/usr/bin:/bin RECORD="$RECORD" "$@") >"$tmp/out" 2>&1 || status=$?
    got_record=$(cat "$RECORD" 2>/dev/null || echo "(not started)")
    if [ "$status" != "$want_status" ] || [ "$got_record" != "$want_record" ]; then
        failed "$name: status $status (want $want_status), started as '$got_record' (want '$want_record')"
        sed 's/^/  | /' "$tmp/out"
    else
        echo "ok   $name"
    fi
}

check "XDG_DATA_HOME is made and entered; arguments pass" 0 "$tmp/xdg data/folioquest|a b" \
    HOME="$tmp/home" XDG_DATA_HOME="$tmp/xdg data" FOLIOQUEST_PROGRAM="$tmp/bin/folioquest" \
    FOLIOQUEST_SERVICE_URL=$nowhere bash "$launcher" a b
[ -d "$tmp/xdg data/folioquest" ] || failed "data folder missing"

check "without XDG_DATA_HOME the home's .local/share" 0 "$tmp/home/.local/share/folioquest|" \
    HOME="$tmp/home" FOLIOQUEST_PROGRAM="$tmp/bin/folioquest" FOLIOQUEST_SERVICE_URL=$nowhere bash "$launcher"

check "a relative XDG_DATA_HOME is ignored" 0 "$tmp/home/.local/share/folioquest|" \
    HOME="$tmp/home" XDG_DATA_HOME=relative FOLIOQUEST_PROGRAM="$tmp/bin/folioquest" \
    FOLIOQUEST_SERVICE_URL=$nowhere bash "$launcher"

check "a relative program path is taken from the caller's folder" 0 "$tmp/home/.local/share/folioquest|" \
    HOME="$tmp/home" FOLIOQUEST_PROGRAM=../bin/folioquest FOLIOQUEST_SERVICE_URL=$nowhere bash "$launcher"

check "the program next to the installed launcher" 0 "$tmp/home/.local/share/folioquest|" \
    HOME="$tmp/home" FOLIOQUEST_SERVICE_URL=$nowhere bash "$tmp/bin/folioquest-launch"

check "the program on PATH" 0 "$tmp/home/.local/share/folioquest|x" \
    HOME="$tmp/home" PATH="$tmp/bin:/usr/bin:/bin" FOLIOQUEST_SERVICE_URL=$nowhere bash "$launcher" x

check "a file named to --import-list or --export-list is named from the caller's folder" 0 \
    "$tmp/home/.local/share/folioquest|--import-list $tmp/caller/list.txt" \
    HOME="$tmp/home" FOLIOQUEST_PROGRAM="$tmp/bin/folioquest" FOLIOQUEST_SERVICE_URL=$nowhere bash "$launcher" \
    --import-list list.txt
check "--export-list=FILE the same; a full path stays" 0 \
    "$tmp/home/.local/share/folioquest|--export-list=$tmp/caller/out.csv" \
    HOME="$tmp/home" FOLIOQUEST_PROGRAM="$tmp/bin/folioquest" FOLIOQUEST_SERVICE_URL=$nowhere bash "$launcher" \
    --export-list=out.csv
check "a full path stays as it is" 0 "$tmp/home/.local/share/folioquest|--import-list /srv/list.txt" \
    HOME="$tmp/home" FOLIOQUEST_PROGRAM="$tmp/bin/folioquest" FOLIOQUEST_SERVICE_URL=$nowhere bash "$launcher" \
    --import-list /srv/list.txt

check "the program's exit status is the launcher's" 3 "$tmp/home/.local/share/folioquest|" \
    HOME="$tmp/home" FAKE_STATUS=3 FOLIOQUEST_PROGRAM="$tmp/bin/folioquest" FOLIOQUEST_SERVICE_URL=$nowhere \
    bash "$launcher"

check "a missing program fails with 127" 127 "(not started)" \
    HOME="$tmp/home" FOLIOQUEST_PROGRAM="$tmp/nowhere/folioquest" bash "$launcher"
grep -q "cannot" "$tmp/out" || failed "no message for a missing program"

check "a program name found nowhere on PATH fails with 127" 127 "(not started)" \
    HOME="$tmp/home" FOLIOQUEST_PROGRAM=folioquest-not-installed bash "$launcher"

check "neither HOME nor XDG_DATA_HOME fails with 127" 127 "(not started)" \
    FOLIOQUEST_PROGRAM="$tmp/bin/folioquest" bash "$launcher"

# --- the book server for the client's run

# A real server on a free port, with its port; the first line it prints names the port.
start_real_server() {
    local out=$tmp/real.out
    rm -f "$out"
    "$real_server" --port 0 --catalogue "$tmp/real.sqlite" --synthetic 20 --quiet >"$out" 2>"$tmp/real.log" &
    real_pid=$!
    pids+=("$real_pid")
    local tries=600
    until grep -q '^listening on http://' "$out" 2>/dev/null; do
        kill -0 "$real_pid" 2>/dev/null && ((tries-- > 0)) || { echo "the book server did not start"; cat "$tmp/real.log"; exit 1; }
        sleep 0.05
    done
    real_port=$(head -1 "$out" | sed 's/.*://')
}
stop_real_server() {
    kill "$real_pid" 2>/dev/null
    wait "$real_pid" 2>/dev/null
}
answers() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }
server_started() { [ -s "$tmp/server.args" ]; }

# A port where nothing listens: one a server took and gave back.
start_real_server
free_port=$real_port
stop_real_server

# Checks, after a launcher run with the recording server, that the server was started as wanted, that
# the client saw the service answer, and that the server is gone now.
check_server_run() {
    local name=$1 want_args=$2
    local got_args got_service pid
    got_args=$(cat "$tmp/server.args" 2>/dev/null || echo "(no server started)")
    got_service=$(cat "$RECORD.service" 2>/dev/null || echo "(not asked)")
    pid=$(cat "$tmp/server.pid" 2>/dev/null || echo 0)
    if [ "$got_args" != "$want_args" ]; then
        failed "$name: server started as '$got_args' (want '$want_args')"
    elif [ "$got_service" != yes ]; then
        failed "$name: the service did not answer while the client ran ($got_service)"
    elif kill -0 "$pid" 2>/dev/null || answers "$free_port"; then
        failed "$name: the server still runs after the client ended"
    else
        echo "ok   $name: server stopped after the client"
    fi
}

data=$tmp/home/.local/share/folioquest
check "nothing answers at a local address: a server runs for the client" 0 "$data|" \
    HOME="$tmp/home" FOLIOQUEST_PROGRAM="$tmp/bin/folioquest" FOLIOQUEST_BOOKSERVER="$tmp/server" \
    FOLIOQUEST_SERVICE_URL="http://127.0.0.1:$free_port" CHECK_PORT=$free_port bash "$launcher"
check_server_run "local address" "--bind 127.0.0.1 --port $free_port --catalogue $data/catalogue.sqlite --quiet"

check "with a server, the client's exit status is still the launcher's" 5 "$data|" \
    HOME="$tmp/home" FOLIOQUEST_PROGRAM="$tmp/bin/folioquest" FOLIOQUEST_BOOKSERVER="$tmp/server" \
    FOLIOQUEST_SERVICE_URL="http://localhost:$free_port/" CHECK_PORT=$free_port FAKE_STATUS=5 bash "$launcher"
check_server_run "localhost" "--bind 127.0.0.1 --port $free_port --catalogue $data/catalogue.sqlite --quiet"

# The address from the user's stored settings, as the client reads it.
mkdir -p "$tmp/home/.config/Folioquest"
printf '[General]\nBaseAddress=http://192.0.2.1:1\n\n[Service]\nAccessCode=x\nBaseAddress=http://127.0.0.1:%s\n' \
    "$free_port" >"$tmp/home/.config/Folioquest/Folioquest.conf"
check "the address of the stored settings" 0 "$data|" \
    HOME="$tmp/home" FOLIOQUEST_PROGRAM="$tmp/bin/folioquest" FOLIOQUEST_BOOKSERVER="$tmp/server" \
    CHECK_PORT=$free_port bash "$launcher"
check_server_run "stored settings" "--bind 127.0.0.1 --port $free_port --catalogue $data/catalogue.sqlite --quiet"

check "the environment wins over the stored settings" 0 "$data|" \
    HOME="$tmp/home" FOLIOQUEST_PROGRAM="$tmp/bin/folioquest" FOLIOQUEST_BOOKSERVER="$tmp/server" \
    FOLIOQUEST_SERVICE_URL=$nowhere bash "$launcher"
server_started && failed "a server was started for an address on another machine"
rm -rf "$tmp/home/.config"

# A service that already answers is used as it is.
start_real_server
check "a service that answers is used; no server is started" 0 "$data|" \
    HOME="$tmp/home" FOLIOQUEST_PROGRAM="$tmp/bin/folioquest" FOLIOQUEST_BOOKSERVER="$tmp/server" \
    FOLIOQUEST_SERVICE_URL="http://127.0.0.1:$real_port" CHECK_PORT=$real_port bash "$launcher"
server_started && failed "a second server was started"
[ "$(cat "$RECORD.service" 2>/dev/null)" = yes ] || failed "the running service did not answer the client"
answers "$real_port" || failed "the launcher stopped a server it did not start"
stop_real_server

for address in http://192.0.2.1:8480 "https://127.0.0.1:$free_port" "http://127.0.0.1:notaport"; do
    check "no server for $address" 0 "$data|" \
        HOME="$tmp/home" FOLIOQUEST_PROGRAM="$tmp/bin/folioquest" FOLIOQUEST_BOOKSERVER="$tmp/server" \
        FOLIOQUEST_SERVICE_URL="$address" bash "$launcher"
    server_started && failed "a server was started for $address"
done

# A launcher killed outright (SIGKILL, a session ended hard) takes its server with it.
rm -f "$tmp/server.pid" "$tmp/server.args" "$tmp/release"
(cd "$tmp/caller" && exec env -i PATH=/usr/bin:/bin RECORD="$RECORD" HOLD="$tmp/release" HOME="$tmp/home" \
    FOLIOQUEST_PROGRAM="$tmp/bin/folioquest" FOLIOQUEST_BOOKSERVER="$tmp/server" \
    FOLIOQUEST_SERVICE_URL="http://127.0.0.1:$free_port" bash "$launcher") >/dev/null 2>&1 &
launcher_pid=$!
pids+=("$launcher_pid")
tries=600
until [ -s "$tmp/server.pid" ] && [ -s "$RECORD" ] && answers "$free_port"; do
    ((tries-- > 0)) || break
    sleep 0.05
done
server_pid=$(cat "$tmp/server.pid" 2>/dev/null || echo 0)
if [ "$server_pid" = 0 ] || ! answers "$free_port"; then
    failed "killed launcher: the server did not start"
else
    pids+=("$server_pid")
    kill -KILL "$launcher_pid"
    wait "$launcher_pid" 2>/dev/null
    tries=200
    while kill -0 "$server_pid" 2>/dev/null && ((tries-- > 0)); do sleep 0.05; done
    if kill -0 "$server_pid" 2>/dev/null; then
        failed "killed launcher: its server still runs"
    else
        echo "ok   a killed launcher's server ends with it"
    fi
fi
touch "$tmp/release"

# A server that cannot start: the client starts all the same, and the launcher says why.
printf '#!/bin/sh\necho "cannot listen" >&2\nexit 1\n' >"$tmp/broken-server"
chmod +x "$tmp/broken-server"
check "a server that fails still lets the client start" 0 "$data|" \
    HOME="$tmp/home" FOLIOQUEST_PROGRAM="$tmp/bin/folioquest" FOLIOQUEST_BOOKSERVER="$tmp/broken-server" \
    FOLIOQUEST_SERVICE_URL="http://127.0.0.1:$free_port" bash "$launcher"
grep -q "did not start" "$tmp/out" || failed "no message for a server that did not start"

# The catalogue built with the package is copied into the data folder when it is newer than the copy
# there: at the first start and after an upgrade, never over a newer one.
mkdir -p "$tmp/usr/bin" "$tmp/usr/share/folioquest" "$tmp/home2"
cp "$launcher" "$tmp/usr/bin/folioquest-launch"
packaged=$tmp/usr/share/folioquest/catalogue.sqlite
copy=$tmp/home2/.local/share/folioquest/catalogue.sqlite
run_installed() {
    (cd "$tmp/caller" && env -i PATH=/usr/bin:/bin RECORD="$RECORD" HOME="$tmp/home2" \
        FOLIOQUEST_PROGRAM="$tmp/bin/folioquest" FOLIOQUEST_BOOKSERVER="$tmp/broken-server" \
        FOLIOQUEST_SERVICE_URL="http://127.0.0.1:$free_port" bash "$tmp/usr/bin/folioquest-launch") >/dev/null 2>&1
}
echo "first" >"$packaged"
touch -d "2026-01-01" "$packaged"
run_installed
[ "$(cat "$copy" 2>/dev/null)" = first ] || failed "the packaged catalogue was not copied on the first start"
echo "served" >"$copy"
touch -d "2026-01-01" "$copy"
run_installed
[ "$(cat "$copy")" = served ] || failed "a copy as new as the packaged catalogue was replaced"
echo "upgraded" >"$packaged"
touch -d "2026-02-01" "$packaged"
run_installed
[ "$(cat "$copy")" = upgraded ] || failed "a newer packaged catalogue was not copied"
[ ! -e "$copy.new" ] || failed "a half copy was left"
[ "$failures" -eq 0 ] && echo "ok   the packaged catalogue is copied when newer"

[ "$failures" -eq 0 ]
