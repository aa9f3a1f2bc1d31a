#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Folioquest team
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs every libFuzzer target for SECONDS each, as many at once as there are cores, each starting from
# its committed seeds (fuzz/AREA/corpus/TARGET), and prints how many inputs each ran. Exits non-zero when any target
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
# Built once above: the runs below share the build tree, so none of them may configure it again.
export FOLIOQUEST_FUZZ_BUILT=1

logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
# One target per core at a time.
slots=$(nproc)
targets=()
for seeds in fuzz/*/corpus/*/; do
  target=$(basename "$seeds")
  targets+=("$target")
  while [ "$(jobs -rp | wc -l)" -ge "$slots" ]; do wait -n || true; done
  echo "fuzzing $target for $seconds s"
  (
    if ./scripts/fuzz.sh "$target" "$seconds" "$@" >"$logs/$target.log" 2>&1; then
      echo clean >"$logs/$target.result"
    else
      echo FAILED >"$logs/$target.result"
    fi
  ) &
done
wait

status=0
rows=()
for target in "${targets[@]}"; do
  log="$logs/$target.log"
  result=$(cat "$logs/$target.result" 2>/dev/null || echo FAILED)
  if [ "$result" != clean ]; then
    status=1
    tail -n 60 "$log"
  fi
  inputs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -n 1 || true)
  rows+=("$(printf '%-16s %14s  %s' "$target" "${inputs:-0}" "$result")")
done

printf '%-16s %14s  %s\n' target inputs result
printf '%s\n' "${rows[@]}"
exit $status
