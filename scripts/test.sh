#!/usr/bin/env bash
# Sets everything up on a fresh Debian 12 machine, builds, and runs every test through CTest:
# once in the debug build, once under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
export CTEST_PARALLEL_LEVEL="${CTEST_PARALLEL_LEVEL:-$(nproc)}"
cmake --workflow --preset default
cmake --workflow --preset asan
