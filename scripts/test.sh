#!/usr/bin/env bash
# Sets up, cross-builds and checks the Windows libraries, then builds and runs the whole test
# suite twice: a normal build, and one with AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
jobs=$(nproc)

# The Windows libraries, cross-built and checked first, so the test summary stays last.
bash "$root/scripts/windows.sh" "$root/build-windows"

bash "$root/scripts/build.sh" "$root/build-test" -DVESSMOD_TESTS=ON -DVESSMOD_BENCH=ON
ctest --test-dir "$root/build-test" --output-on-failure -j "$jobs"

bash "$root/scripts/build.sh" "$root/build-asan" -DVESSMOD_SANITIZE=ON -DVESSMOD_TESTS=ON -DVESSMOD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
# The exhaustive counting-against-emission sweeps (every combination of a model's options) run
# in the normal build only: under the sanitizers they take most of the run's time and walk the
# code paths that the golden, evaluation and refused-allocation tests already take there.
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir "$root/build-asan" --output-on-failure -j "$jobs" -E 'ForEveryCombination$'
