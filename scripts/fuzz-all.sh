#!/usr/bin/env bash
# Runs every libFuzzer target in turn for SECONDS each, starting from its committed seeds
# (fuzz/AREA/corpus/TARGET), and prints how many inputs each ran. Exits non-zero when any target
# finds an input that fails; its log is printed and the input lands in fuzz/corpus-run/TARGET-artifacts.
#   scripts/fuzz-all.sh SECONDS [libFuzzer options...]
set -euo pipefail
cd "$(dirname "$0")/.."

if [ $# -lt 1 ]; then
  echo "usage: $0 SECONDS [libFuzzer options...]" >&2
  exit 2
fi
seconds=$1
shift

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
status=0
rows=()
for seeds in fuzz/*/corpus/*/; do
  target=$(basename "$seeds")
  log="$logs/$target.log"
  echo "fuzzing $target for $seconds s"
  if ./scripts/fuzz.sh "$target" "$seconds" "$@" >"$log" 2>&1; then
    result=clean
  else
    result=FAILED
    status=1
    tail -n 60 "$log"
  fi
  inputs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -n 1 || true)
  rows+=("$(printf '%-16s %14s  %s' "$target" "${inputs:-0}" "$result")")
done

printf '%-16s %14s  %s\n' target inputs result
printf '%s\n' "${rows[@]}"
exit $status
