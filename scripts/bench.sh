#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Folioquest team
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the bench preset, runs every benchmark program and prints one Markdown table of every goal:
# benchmark, measured, floor (measured in the same run), ratio, goal, met. Each program's whole output
# is kept in build/bench/bench-logs/. The book server's 1,000,000-book catalogue is built once
# (about half a minute, 0.5 GB) into build/bench/ and kept for later runs.
# Usage: scripts/bench.sh [--no-build]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=$root/build/bench
logs=$build/bench-logs

if [[ "${1:-}" != "--no-build" ]]; then
  cmake --preset bench >&2
  cmake --build --preset bench -j "$(nproc)" >&2
fi
mkdir -p "$logs"

catalogue=$build/catalogue-1m.sqlite
if [[ ! -e "$catalogue.built" ]]; then
  rm -f "$catalogue" "$catalogue"-*
  echo "bench: building the 1,000,000-book catalogue" >&2
  out=$(mktemp)
  "$build/bookserver/folioquest-bookserver" --bind 127.0.0.1 --port 0 --catalogue "$catalogue" \
    --synthetic 1000000 --quiet >"$out" &
  server=$!
  # The server says it listens once the catalogue is whole.
  until grep -q '^listening on' "$out"; do
    if ! kill -0 "$server" 2>/dev/null; then
      echo "bench: the book server ended before its catalogue was built" >&2
      exit 1
    fi
    sleep 1
  done
  kill -TERM "$server"
  wait "$server" || true
  rm -f "$out"
  touch "$catalogue.built"
fi

# name of the log, then the program and its arguments
run() {
  local name=$1
  shift
  echo "bench: $name" >&2
  local start=$SECONDS
  "$@" >"$logs/$name.log" 2>&1 || echo "bench: $name ended with status $?" >&2
  echo "bench: $name took $((SECONDS - start)) s" >&2
}

total=$SECONDS
run service "$build/bench/service/folioquest_service_bench"
run plan "$build/bench/service/folioquest_plan_bench"
run listview "$build/bench/listview/listview_bench"
run picture "$build/bench/controls/controls_bitmapctrl_bench"
FOLIOQUEST_BENCH_CATALOGUE_1M=$catalogue run bookserver "$build/bench/bookserver/folioquest_bookserver_bench"
run connections "$build/bench/bookserver/folioquest_bookserver_connections_bench"
run feeds "$build/bench/bookserver/folioquest_feed_import_bench"
run postgres "$build/bench/bookserver/folioquest_postgres_offers_bench"
run window "$build/bench/app/folioquest_window_bench"
run window-large "$build/bench/app/folioquest_window_bench" --layout-dpi=120
run requests "$build/bench/app/folioquest_requests_bench"
run term "$build/bench/app/folioquest_term_bench"
run mylist-plan "$build/bench/app/folioquest_mylist_plan_bench"
run price-chart "$build/bench/app/folioquest_price_chart_bench"
run watch "$build/bench/app/folioquest_watch_bench"
echo "bench: all benchmarks took $((SECONDS - total)) s" >&2

echo "| benchmark | measured | floor | ratio | goal | met |"
echo "|---|---|---|---|---|---|"
for name in service plan listview picture bookserver connections feeds postgres window window-large requests term mylist-plan price-chart watch; do
  sed 's/\x1b\[[0-9;]*m//g' "$logs/$name.log" | grep '^| ' || echo "| $name: no figures (see $logs/$name.log) | — | — | — | — | no |"
done
