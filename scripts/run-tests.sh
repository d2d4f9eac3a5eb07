#!/usr/bin/env bash
# The whole test suite on a fresh Debian 12 machine: installs what is
# missing, then builds and tests every preset: Linux, Linux with sanitizers,
# the fuzz test of the settings lookup, and 32-bit Windows under Wine; then
# makes the release packages and checks what they hold.
# The presets are independent and run side by side, about one for every
# four cores (one at a time on a small machine), the Windows one first
# since it takes longest; their builds share one pool of as many jobs as
# there are cores. Each step's output goes to build/logs/STEP.log and is
# shown when the step fails; a summary ends the run, whose exit status is 0
# only when every step passed.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh linux win32 occt report

cores=$(nproc)
at_once=$(((cores + 3) / 4))
at_once=$((at_once > 4 ? 4 : at_once))
logs=build/logs
rm -rf "$logs"
mkdir -p "$logs"
started=$SECONDS

# The pool is GNU make's jobserver: a pipe holding one byte for each job a
# make may start besides the one it always has. Every build's make takes
# part in it, so the cores stay busy whichever presets are building.
mkfifo "$logs/jobs"
exec 3<>"$logs/jobs"
rm "$logs/jobs"
head -c $((cores > 1 ? cores - 1 : 0)) /dev/zero | tr '\0' + >&3
pooled_make="-j --jobserver-auth=3,3"

# One step, each stage marked in its log: a preset's configure, build and
# tests, or the release packages.
run_step() {
  local step=$1
  if [ "$step" = release ]; then
    echo "== release" && scripts/make-release.sh --jobs="$cores" 3>&-
    return
  fi
  echo "== configure" && cmake --preset "$step" 3>&- &&
    echo "== build" && MAKEFLAGS=$pooled_make cmake --build --preset "$step" &&
    echo "== test" && ctest --preset "$step" -j "$cores" 3>&-
}

elapsed() { printf '%dm%02ds' $(($1 / 60)) $(($1 % 60)); }
stamp() { printf '[%4ds] %s\n' $((SECONDS - started)) "$*"; }

declare -A step_of=() result=() took=() began=()
start() {
  local step=$1
  run_step "$step" >"$logs/$step.log" 2>&1 &
  step_of[$!]=$step
  began[$step]=$SECONDS
  stamp "$step: started"
}

# Waits for the next step to end and records how it went; a failed step's
# log is shown from its failing stage on.
finish_one() {
  local pid status=0
  wait -n -p pid || status=$?
  local step=${step_of[$pid]}
  unset "step_of[$pid]"
  took[$step]=$((SECONDS - began[$step]))
  if [ $status -eq 0 ]; then
    result[$step]=passed
  else
    result[$step]=failed
    echo "== $step failed; its log ($logs/$step.log) from the failing stage on:"
    awk '/^== /{from=NR} {line[NR]=$0} END{for (i=from; i<=NR; i++) print line[i]}' \
      "$logs/$step.log"
  fi
  stamp "$step: ${result[$step]} in $(elapsed "${took[$step]}")"
}

echo "run-tests: $cores cores, up to $at_once steps at once; logs in $logs/"
waiting=(win32 default asan fuzz)
release_queued=false
while :; do
  # The release packages need the Windows and Linux builds, tested.
  if ! $release_queued && [ -n "${result[win32]:-}" ] && [ -n "${result[default]:-}" ]; then
    release_queued=true
    if [ "${result[win32]}" = passed ] && [ "${result[default]}" = passed ]; then
      waiting=(release "${waiting[@]}")
    else
      result[release]=skipped
    fi
  fi
  if [ ${#waiting[@]} -gt 0 ] && [ ${#step_of[@]} -lt $at_once ]; then
    start "${waiting[0]}"
    waiting=("${waiting[@]:1}")
  elif [ ${#step_of[@]} -gt 0 ]; then
    finish_one
  else
    break
  fi
done

echo "== summary"
failed=0
for step in default asan fuzz win32 release; do
  printf '%-8s %-8s %s\n' "$step" "${result[$step]:-not run}" \
    "${took[$step]:+$(elapsed "${took[$step]}")}"
  [ "${result[$step]:-}" = passed ] || failed=$((failed + 1))
done
if [ $failed -eq 0 ]; then
  echo "run-tests: every step passed in $(elapsed $((SECONDS - started)))"
else
  echo "run-tests: $failed of 5 steps did not pass, in $(elapsed $((SECONDS - started)))" >&2
  exit 1
fi
