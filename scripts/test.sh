#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Folioquest team
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets everything up on a fresh Debian 12 machine and checks the tree: formatting and every file's
# licence information (REUSE); every test through CTest under AddressSanitizer and UndefinedBehaviorSanitizer
# (a debug build with the standard library's and Qt's assertions, so a plain debug build would find nothing
# more); the Qt-free service library and its tests configured without Qt (so nothing there comes to need Qt)
# and compiled one source at a time (the other builds compile unity batches); the threaded tests (the window
# and its requests, end to end, the downloads, the program, the saved list's writer and the one-copy lock,
# the check of every saved book, the book server and its feed import) under ThreadSanitizer; every fuzzer
# for 20 seconds from its committed seeds (one per core at a time); the benchmark preset (the release
# build, so the README's benchmark command keeps working); and the screen reader test against its programs.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/check-format.sh
reuse lint
# Two tests a core: most of them spend their time waiting on a server, a timer or a child process.
export CTEST_PARALLEL_LEVEL="${CTEST_PARALLEL_LEVEL:-$((2 * $(nproc)))}"
cmake --workflow --preset asan
cmake --workflow --preset noqt

threaded_tests=(folioquest_app_window_tests folioquest_app_requests_tests folioquest_app_end_to_end_tests
  folioquest_service_tests folioquest_app_program_tests folioquest_app_parts_tests folioquest_app_price_watch_tests
  folioquest_bookserver_tests)
cmake --preset tsan
cmake --build --preset tsan --target "${threaded_tests[@]}"
# The purchase plan's cross-check against GLPK is one thread of arithmetic over 10,000 instances: it runs
# in the build without Qt (no sanitizer), the solver's own cases under every build.
ctest --preset tsan -R "^($(IFS='|'; echo "${threaded_tests[*]}"))\\." -E 'PurchasePlanOracle'

./scripts/fuzz-all.sh "${FOLIOQUEST_FUZZ_SECONDS:-20}"
cmake --preset bench
cmake --build --preset bench

# The screen reader tests and the start in each language, against the release build's programs: their waits
# want programs that start at once, and a sanitizer's start-up is too slow for them on a small machine.
# 77: Orca, AT-SPI or Xvfb missing.
python=/usr/bin/python3
[ -x "$python" ] || python=python3
for script in tests/app/OrcaSpeechTest.py tests/app/plan/PlanOrcaTest.py; do
  status=0
  timeout 240 "$python" "$script" build/bench/app/folioquest build/bench/bookserver/folioquest-bookserver \
    || status=$?
  if [ "$status" -eq 77 ]; then
    echo "screen reader test $script skipped: Orca or Xvfb is not installed"
  elif [ "$status" -ne 0 ]; then
    echo "screen reader test $script failed ($status)" >&2
    exit 1
  fi
done
status=0
timeout 400 "$python" tests/app/LanguageStartTest.py build/bench/app/folioquest || status=$?
if [ "$status" -eq 77 ]; then
  echo "language test skipped: AT-SPI or Xvfb is not installed"
elif [ "$status" -ne 0 ]; then
  echo "language test failed ($status)" >&2
  exit 1
fi
