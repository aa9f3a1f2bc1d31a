#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Folioquest team
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets everything up on a fresh Debian 12 machine, builds, and starts the Folioquest client in the
# per-user data folder through the launcher, which first starts the local book server built here
# unless a book service already answers at the configured address. When the client ends, that server
# stops; Ctrl+C ends both.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
./scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release

bin=$root/build/release
export FOLIOQUEST_PROGRAM=$bin/app/folioquest
export FOLIOQUEST_BOOKSERVER=$bin/bookserver/folioquest-bookserver
exec "$root/scripts/folioquest-launch.sh"
