#!/usr/bin/env bash
# Configures and builds into build/ (or $HB_BUILD_DIR): every target, or only those named.
#   scripts/build.sh                 the program, the tests and the benchmarks
#   scripts/build.sh harvestbook     the program alone
# A folder is configured once (with Ninja when new, else with the generator it has); the build
# re-runs the configure by itself when a CMakeLists.txt or the set of source files changes.
# HB_WARNINGS_AS_ERRORS=ON (CI sets it) fails the build on any compiler warning; without it
# warnings are shown and the build goes on. A folder configured the other way is configured again.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${HB_BUILD_DIR:-$root/build}
werror=OFF
case "${HB_WARNINGS_AS_ERRORS:-}" in ON | on | 1 | true | TRUE) werror=ON ;; esac
if [ ! -f "$build/build.ninja" ] && [ ! -f "$build/Makefile" ]; then
  gen=()
  grep -qs '^CMAKE_GENERATOR:INTERNAL=.' "$build/CMakeCache.txt" || gen=(-G Ninja)
  cmake -S "$root" -B "$build" "${gen[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHB_WARNINGS_AS_ERRORS=$werror >/dev/null
elif ! grep -qs "^HB_WARNINGS_AS_ERRORS:BOOL=$werror\$" "$build/CMakeCache.txt"; then
  cmake -S "$root" -B "$build" -DHB_WARNINGS_AS_ERRORS=$werror >/dev/null
fi
if [ -f "$build/build.ninja" ]; then
  cd "$build"
  exec ninja -j"$(nproc)" "$@"
fi
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build "$build" -j"$(nproc)" "${targets[@]}" -- --no-print-directory
