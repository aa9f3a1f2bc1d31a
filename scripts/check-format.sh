#!/usr/bin/env bash
# Fails when a C++ source of ours differs from what the committed .clang-format makes of it.
# Fix with: clang-format -i FILE
set -euo pipefail
cd "$(dirname "$0")/.."
dirs=(app controls listview widgetbase resources service bookserver tools tests bench fuzz)
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files -- "${dirs[@]/%//*.cpp}" "${dirs[@]/%//*.h}")
else
  mapfile -t files < <(find "${dirs[@]}" -type f \( -name '*.cpp' -o -name '*.h' \) 2>/dev/null | sort)
fi
[ ${#files[@]} -gt 0 ] || { echo "check-format: no sources found" >&2; exit 1; }
clang-format --dry-run -Werror "${files[@]}"
echo "check-format: ${#files[@]} files formatted as .clang-format says"
