#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Folioquest team
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets everything up on a fresh Debian 12 machine and checks the tree: formatting and every file's
# licence information (REUSE), then the screen reader test against the two programs of the debug build
# (under a sanitizer they start too slowly for the screen reader's waits on a small machine), then every
# other test through CTest under AddressSanitizer and UndefinedBehaviorSanitizer (a debug build with the
# standard library's and Qt's assertions, so the plain debug build would find nothing more there),
# then the Qt-free service library and its tests configured without Qt (so nothing there comes to
# need Qt) and compiled one source at a time (the other builds compile unity batches), then the threaded tests (the window and its requests, end to end, the downloads, the program,
# the saved list's writer and the one-copy lock, the check of every saved book, the book server and its
# feed import) under
# ThreadSanitizer, then every fuzzer for 30 seconds from its committed seeds (one per core at a time), then
# a build of the benchmark preset (so the README's benchmark command and the release build keep working).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/check-format.sh
reuse lint
export CTEST_PARALLEL_LEVEL="${CTEST_PARALLEL_LEVEL:-$(nproc)}"
cmake --preset default -DFOLIOQUEST_UNITY_BUILD=ON
cmake --build --preset default --target folioquest folioquest-bookserver
ctest --preset default -R '^folioquest_app_orca_speech$'
cmake --workflow --preset asan
cmake --workflow --preset noqt

threaded_tests=(folioquest_app_window_tests folioquest_app_requests_tests folioquest_app_end_to_end_tests
  folioquest_service_tests folioquest_app_program_tests folioquest_app_parts_tests folioquest_app_price_watch_tests
  folioquest_bookserver_tests)
cmake --preset tsan
cmake --build --preset tsan --target "${threaded_tests[@]}"
# The purchase plan's solver is one thread of pure arithmetic (and its GLPK cross-check the slowest test
# under this sanitizer): it is checked under AddressSanitizer alone.
ctest --preset tsan -R "^($(IFS='|'; echo "${threaded_tests[*]}"))\\." -E 'PurchasePlan'

./scripts/fuzz-all.sh "${FOLIOQUEST_FUZZ_SECONDS:-30}"
cmake --preset bench
cmake --build --preset bench
