#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Folioquest team
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds one libFuzzer target with the "fuzz" preset and runs it for a given time.
#   scripts/fuzz.sh TARGET SECONDS [libFuzzer options...]
# TARGET: search_results, book_details, saved_list (the client's readers, fuzz/service), merchant_feed,
# onix_price_list or catalogue_csv (the book server's, fuzz/bookserver). The committed seeds under
# fuzz/AREA/corpus/TARGET are copied into fuzz/corpus-run/TARGET, which keeps what the run finds;
# crashes land in fuzz/corpus-run/TARGET-artifacts. FOLIOQUEST_FUZZ_BUILT=1 skips the configure and build,
# for callers that built every target first (two configures of one build tree at once break it).
set -euo pipefail
cd "$(dirname "$0")/.."

if [ $# -lt 2 ]; then
  echo "usage: $0 TARGET SECONDS [libFuzzer options...]   (TARGET: a folder name under fuzz/*/corpus)" >&2
  exit 2
fi
target=$1
seconds=$2
shift 2
seeds=$(ls -d fuzz/*/corpus/"$target" 2>/dev/null | head -n 1)
if [ -z "$seeds" ] || [ ! -d "$seeds" ]; then
  echo "unknown target: $target" >&2
  exit 2
fi
area=$(basename "$(dirname "$(dirname "$seeds")")")

if [ "${FOLIOQUEST_FUZZ_BUILT:-0}" != 1 ]; then
  cmake --preset fuzz >/dev/null
  cmake --build --preset fuzz --target "fuzz_$target"
fi

run=fuzz/corpus-run/$target
artifacts=fuzz/corpus-run/$target-artifacts
mkdir -p "$run" "$artifacts"
cp -n "$seeds"/* "$run"/ 2>/dev/null || true

exec "build/fuzz/fuzz/$area/fuzz_$target" "$run" \
  -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$artifacts/" "$@"
