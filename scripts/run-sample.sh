#!/usr/bin/env bash
# The main job on a fresh Debian 12 machine: installs what is missing,
# builds everything with the sample assembly, then runs the benchmark in the
# real host on that sample in a fresh folder and shows its Kalvor.log, as
# it stands and as kalvor-report reads it.
# Without a display it starts a private X server for the run.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh linux occt report

cmake --preset default
cmake --build --preset default -j "$(nproc)"

build=$PWD/build/default
run=$PWD/build/sample-run
rm -rf "$run"
mkdir -p "$run"

if [ -z "${DISPLAY:-}" ]; then
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$run/.display" 2>/dev/null &
  xvfb=$!
  trap 'kill $xvfb 2>/dev/null' EXIT
  for _ in $(seq 100); do [ -s "$run/.display" ] && break; sleep 0.1; done
  [ -s "$run/.display" ] || { echo "run-sample: Xvfb did not start" >&2; exit 1; }
  export DISPLAY=":$(head -n 1 "$run/.display")"
  rm "$run/.display"
fi

echo "== benchmark of $build/sample/gearbox.stp in $run (display $DISPLAY)"
(cd "$run" && "$build/occthost/kalvor-occt-host" --file "$build/sample/gearbox.stp" \
  "$build/kalvor.so" </dev/null)
echo "== $run/Kalvor.log"
iconv -f WINDOWS-1251 -t UTF-8 "$run/Kalvor.log"
echo
echo "== kalvor-report $run/Kalvor.log"
"$build/report/kalvor-report" "$run/Kalvor.log"
