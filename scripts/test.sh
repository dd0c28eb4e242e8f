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
# Under the sanitizers each test program runs whole in one process, the largest first, as many
# at a time as there are cores: starting an instrumented process for each test would cost more
# than the tests themselves.
# The exhaustive counting-against-emission sweeps (every combination of a model's options) run
# in the normal build only: under the sanitizers they would take most of the run's time and walk
# the code paths that the golden, evaluation and refused-allocation tests already take there.
run_sanitized() {
  local log="$(dirname "$1")/../$(basename "$1").log"
  if (cd "$(dirname "$1")/../tests" && "$1" --gtest_filter='-*ForEveryCombination' >"$log" 2>&1); then
    echo "$(basename "$1"): $(grep -E '^\[  PASSED  \]' "$log")"
  else
    cat "$log"
    echo "$(basename "$1"): FAILED"
    return 1
  fi
}
export -f run_sanitized
# The leak checker's tracer can fault on the runtime's interception of dynamic thread-local
# storage (a fault of the sanitizer runtime, not of this code); without the interception it is
# clean.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export EQX_ROUTINE_PATH="$root/build-asan/bin"
ls -S "$root"/build-asan/bin/test_* | xargs -P "$jobs" -n 1 bash -c 'run_sanitized "$0"'
echo "sanitizer build: every test program passed"
