#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Folioquest team
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package of Folioquest from this checkout: a release build with Debian's hardening
# flags, the book server's catalogue built in advance, then the package (CPack), which lintian checks.
# Progress goes to standard error; the last line on standard output is the package's path.
# Usage: scripts/package.sh    (build tree: build/package)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=$root/build/package

./scripts/install-deps.sh >&2

# Debian's compiler and linker flags: fortified calls, stack protector, read-only relocations bound
# at start, position-independent executables, file names relative to the source tree.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cppflags=$(dpkg-buildflags --get CPPFLAGS)
cflags="$(dpkg-buildflags --get CFLAGS) $cppflags"
cxxflags="$(dpkg-buildflags --get CXXFLAGS) $cppflags"
ldflags=$(dpkg-buildflags --get LDFLAGS)

cmake -S "$root" -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX=/usr \
  -DFOLIOQUEST_BUILD_TESTS=OFF \
  -DFOLIOQUEST_BUILD_BENCH=OFF \
  -DFOLIOQUEST_DEBIAN_PACKAGE=ON \
  -DCMAKE_C_FLAGS="$cflags" \
  -DCMAKE_CXX_FLAGS="$cxxflags" \
  -DCMAKE_EXE_LINKER_FLAGS="$ldflags" >&2
cmake --build "$build" -j "${FOLIOQUEST_JOBS:-2}" >&2

rm -f "$build"/package/*.deb
(cd "$build" && cpack -G DEB) >&2
debs=("$build"/package/folioquest_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "package.sh: no package was made" >&2; exit 1; }
deb=${debs[0]}

# Debian's package checker: errors fail the build. Its summary: each tag once, with how often it was
# found, then the verdict (`lintian --info PACKAGE` explains the tags).
set +e
report=$(lintian --display-info --fail-on error "$deb")
status=$?
set -e
if [ -n "$report" ]; then
  printf '%s\n' "$report" |
    awk '/^[EWIPXO]: / { print $1 " " $3; next } { print }' | sort | uniq -c | sort -k1,1nr -k2 >&2
fi
count() { printf '%s\n' "$report" | grep -c "^$1: " || true; }
verdict=passed
[ "$status" -eq 0 ] || verdict="failed (exit status $status)"
echo "lintian: $(count E) errors, $(count W) warnings, $(count I) notes: $verdict" >&2
[ "$status" -eq 0 ] || exit "$status"

echo "$deb"
