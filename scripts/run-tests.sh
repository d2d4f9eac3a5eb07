#!/usr/bin/env bash
# The whole test suite on a fresh Debian 12 machine: installs what is
# missing, then builds and tests every preset.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh linux

jobs=$(nproc)
for preset in default asan fuzz; do
  echo "== $preset"
  cmake --preset "$preset"
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset"
done
