#!/usr/bin/env bash
# Sets up, builds, and shows the equation system of a block created by the stand-in host.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh" "$root/build" -DVESSMOD_TESTS=OFF -DVESSMOD_BENCH=OFF
exec "$root/build/bin/eqxhost" dump PROPS_VAPOR --components WATER,METHANOL "$@"
