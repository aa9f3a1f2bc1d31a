#!/usr/bin/env bash
# Sets everything up on a fresh Debian 12 machine, builds, starts the local book server and,
# once it answers, the Folioquest client against it. Ctrl+C (or closing the client) stops both.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
./scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release

bin=$root/build/release
data="${XDG_DATA_HOME:-$HOME/.local/share}/folioquest"
mkdir -p "$data"

if [ ! -x "$bin/bookserver/folioquest-bookserver" ]; then
  echo "folioquest-bookserver is not built yet; nothing to start." >&2
  exit 1
fi

"$bin/bookserver/folioquest-bookserver" --port 8480 --catalogue "$data/catalogue.sqlite" &
server=$!
trap 'kill $server 2>/dev/null; wait $server 2>/dev/null || true' EXIT INT TERM

# The first start builds the catalogue and draws its covers; wait until the server takes connections.
for _ in $(seq 600); do
  (exec 3<>/dev/tcp/127.0.0.1/8480) 2>/dev/null && break
  kill -0 $server 2>/dev/null || { echo "folioquest-bookserver did not start." >&2; exit 1; }
  sleep 0.2
done

if [ -x "$bin/app/folioquest" ]; then
  (cd "$data" && FOLIOQUEST_SERVICE_URL=http://127.0.0.1:8480 "$bin/app/folioquest")
else
  echo "The Folioquest window is not built yet; the book server runs at http://127.0.0.1:8480 until Ctrl+C."
  wait $server
fi
