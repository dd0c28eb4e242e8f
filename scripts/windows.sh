#!/usr/bin/env bash
# windows.sh [DIR]: cross-builds the framework and the model library as Windows x86-64 DLLs,
# DIR/bin/eqxcore.dll and DIR/bin/vessmod.dll (DIR defaults to build-windows in the checkout),
# then checks them: the resources and the host package inside, the version record, the
# exports and the imports. Exits non-zero when the build or any check fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$root/build-windows}
bash "$root/scripts/setup.sh" g++-mingw-w64-x86-64-posix python3-pefile python3-olefile
cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/scripts/mingw-w64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DVESSMOD_TESTS=OFF -DVESSMOD_BENCH=OFF >/dev/null
cmake --build "$dir" --target eqxcore vessmod
# Debian's own python3: the checks need its python3-pefile and python3-olefile.
/usr/bin/python3 "$root/tests/vessel/check_pe.py" "$dir"
