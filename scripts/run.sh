#!/usr/bin/env bash
# Sets everything up on a fresh Debian 12 machine, builds, starts the local book server (unless a
# book service already answers at the configured address) and the Folioquest client against it, in
# the per-user data folder. When the client ends, the server this script started stops; Ctrl+C ends both.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
./scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release

bin=$root/build/release
data="${XDG_DATA_HOME:-$HOME/.local/share}/folioquest"
mkdir -p "$data"

# The address the client will use: the environment's, else the client's default.
service=${FOLIOQUEST_SERVICE_URL:-http://127.0.0.1:8480}
hostport=${service#*://}
hostport=${hostport%%/*}
host=${hostport%:*}
port=${hostport##*:}
[ "$port" != "$hostport" ] || port=80

answers() { (exec 3<>"/dev/tcp/$host/$port") 2>/dev/null; }

server=
stop_server() {
  if [ -n "$server" ]; then
    kill "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
  fi
}
trap stop_server EXIT

if answers; then
  echo "A book service already answers at $service; using it."
else
  case "$host" in
    127.*|localhost) ;;
    *) echo "Nothing answers at $service, and it is not on this machine." >&2; exit 1 ;;
  esac
  bind=$host
  [ "$bind" != localhost ] || bind=127.0.0.1
  "$bin/bookserver/folioquest-bookserver" --bind "$bind" --port "$port" --catalogue "$data/catalogue.sqlite" --quiet &
  server=$!
  # The first start builds the catalogue and draws its covers; wait until the server takes connections.
  until answers; do
    kill -0 "$server" 2>/dev/null || { echo "folioquest-bookserver did not start." >&2; exit 1; }
    sleep 0.2
  done
fi

# Ctrl+C reaches the client too: it keeps its saved list and ends, then the server is stopped.
status=0
FOLIOQUEST_SERVICE_URL=$service FOLIOQUEST_PROGRAM=$bin/app/folioquest "$root/scripts/folioquest-launch.sh" || status=$?
exit $status
