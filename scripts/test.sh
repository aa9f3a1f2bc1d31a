#!/usr/bin/env bash
# Sets everything up on a fresh Debian 12 machine and checks the tree: formatting, then every test
# through CTest once in the debug build and once under AddressSanitizer and UndefinedBehaviorSanitizer,
# then the Qt-free service library and its tests configured without Qt (so nothing there comes to
# need Qt), then a build of the benchmark preset (so the README's benchmark command keeps working).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/check-format.sh
export CTEST_PARALLEL_LEVEL="${CTEST_PARALLEL_LEVEL:-$(nproc)}"
cmake --workflow --preset default
cmake --workflow --preset asan
cmake --workflow --preset noqt
cmake --preset bench
cmake --build --preset bench
