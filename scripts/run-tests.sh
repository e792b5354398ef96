#!/usr/bin/env bash
# Installs what is missing, builds the library, demo and tests, and runs every
# test: first in the optimised build, then in a build with AddressSanitizer
# and UndefinedBehaviorSanitizer. GL tests run under Xvfb when no display is
# set. LUMIVAR_SANITIZED=only runs the sanitized suite alone, =no skips it.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

scripts/install-deps.sh

jobs=$(nproc)
mode=${LUMIVAR_SANITIZED:-yes}
# The software GL renderer draws on the calling thread and keeps no shader
# cache thread: tests run in parallel processes anyway, and the leak checker
# cannot scan threads that are still exiting when a test ends.
export LP_NUM_THREADS=0
export MESA_SHADER_CACHE_DISABLE=true

run_ctest() {
  local dir=$1
  local cmd=(ctest --test-dir "$dir" --output-on-failure -j "$jobs")
  if [ -z "${DISPLAY:-}" ]; then
    xvfb-run -a -s "-screen 0 1280x1024x24" "${cmd[@]}"
  else
    "${cmd[@]}"
  fi
}

if [ "$mode" != only ]; then
  cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DLUMIVAR_BUILD_TESTS=ON
  cmake --build build/release -j "$jobs"
  run_ctest build/release
fi

if [ "$mode" != no ]; then
  cmake -S . -B build/sanitize -DCMAKE_BUILD_TYPE=Release -DLUMIVAR_SANITIZE=ON \
    -DLUMIVAR_BUILD_TESTS=ON -DCMAKE_CXX_FLAGS="-g1"
  cmake --build build/sanitize -j "$jobs"
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:detect_odr_violation=0"
  export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
  run_ctest build/sanitize
fi
