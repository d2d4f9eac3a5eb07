#!/usr/bin/env bash
# The whole test suite on a fresh Debian 12 machine: installs what is
# missing, then builds and tests every preset: Linux, Linux with sanitizers,
# the fuzz test of the settings lookup, and 32-bit Windows under Wine; then
# makes the release packages and checks what they hold.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh linux win32 occt report fleet release

jobs=$(nproc)
for preset in default asan fuzz win32; do
  echo "== $preset"
  cmake --preset "$preset"
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset"
done
echo "== release"
scripts/make-release.sh --jobs="$jobs"
