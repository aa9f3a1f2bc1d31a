#!/bin/sh
# Runs the launcher against a stand-in program that records where and how it was started.
# Usage: launcher-test.sh path/to/folioquest-launch.sh
set -eu
launcher=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0

mkdir -p "$tmp/bin" "$tmp/home" "$tmp/caller"
cat >"$tmp/bin/folioquest" <<'FAKE'
#!/bin/sh
printf '%s|%s\n' "$PWD" "$*" >"$RECORD"
exit "${FAKE_STATUS:-0}"
FAKE
chmod +x "$tmp/bin/folioquest"
cp "$launcher" "$tmp/bin/folioquest-launch"
RECORD="$tmp/record"

# check NAME EXPECTED_STATUS EXPECTED_RECORD ENV... -- COMMAND...
check() {
    name=$1 want_status=$2 want_record=$3
    shift 3
    rm -f "$RECORD"
    status=0
    (cd "$tmp/caller" && env -i PATH=/usr/bin:/bin RECORD="$RECORD" "$@") >"$tmp/out" 2>&1 || status=$?
    got_record=$(cat "$RECORD" 2>/dev/null || echo "(not started)")
    if [ "$status" != "$want_status" ] || [ "$got_record" != "$want_record" ]; then
        echo "FAIL $name: status $status (want $want_status), started as '$got_record' (want '$want_record')"
        sed 's/^/  | /' "$tmp/out"
        failures=$((failures + 1))
    else
        echo "ok   $name"
    fi
}

check "XDG_DATA_HOME is made and entered; arguments pass" 0 "$tmp/xdg data/folioquest|a b" \
    HOME="$tmp/home" XDG_DATA_HOME="$tmp/xdg data" FOLIOQUEST_PROGRAM="$tmp/bin/folioquest" \
    sh "$launcher" a b
[ -d "$tmp/xdg data/folioquest" ] || { echo "FAIL data folder missing"; failures=$((failures + 1)); }

check "without XDG_DATA_HOME the home's .local/share" 0 "$tmp/home/.local/share/folioquest|" \
    HOME="$tmp/home" FOLIOQUEST_PROGRAM="$tmp/bin/folioquest" sh "$launcher"

check "a relative XDG_DATA_HOME is ignored" 0 "$tmp/home/.local/share/folioquest|" \
    HOME="$tmp/home" XDG_DATA_HOME=relative FOLIOQUEST_PROGRAM="$tmp/bin/folioquest" sh "$launcher"

check "a relative program path is taken from the caller's folder" 0 "$tmp/home/.local/share/folioquest|" \
    HOME="$tmp/home" FOLIOQUEST_PROGRAM=../bin/folioquest sh "$launcher"

check "the program next to the installed launcher" 0 "$tmp/home/.local/share/folioquest|" \
    HOME="$tmp/home" sh "$tmp/bin/folioquest-launch"

check "the program on PATH" 0 "$tmp/home/.local/share/folioquest|x" \
    HOME="$tmp/home" PATH="$tmp/bin:/usr/bin:/bin" sh "$launcher" x

check "the program's exit status is the launcher's" 3 "$tmp/home/.local/share/folioquest|" \
    HOME="$tmp/home" FAKE_STATUS=3 FOLIOQUEST_PROGRAM="$tmp/bin/folioquest" sh "$launcher"

check "a missing program fails with 127" 127 "(not started)" \
    HOME="$tmp/home" FOLIOQUEST_PROGRAM="$tmp/nowhere/folioquest" sh "$launcher"
grep -q "cannot" "$tmp/out" || { echo "FAIL no message for a missing program"; failures=$((failures + 1)); }

check "a program name found nowhere on PATH fails with 127" 127 "(not started)" \
    HOME="$tmp/home" FOLIOQUEST_PROGRAM=folioquest-not-installed sh "$launcher"

check "neither HOME nor XDG_DATA_HOME fails with 127" 127 "(not started)" \
    FOLIOQUEST_PROGRAM="$tmp/bin/folioquest" sh "$launcher"

[ "$failures" -eq 0 ]
