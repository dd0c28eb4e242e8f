#!/usr/bin/env bash
# Sets up, builds, and shows the batch vessel block as the stand-in host creates it: its members,
# ports and equations.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh" "$root/build" -DVESSMOD_TESTS=OFF -DVESSMOD_BENCH=OFF
exec "$root/build/bin/eqxhost" dump VESSMOD --components WATER,METHANOL --connect IN_F=FEED --connect OUT_D=DRAW "$@"
