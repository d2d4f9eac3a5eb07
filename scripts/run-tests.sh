#!/usr/bin/env bash
# The whole test suite on a fresh Debian 12 machine: installs what is
# missing, then builds and tests every preset: Linux, Linux with sanitizers,
# the fuzz test of the settings lookup, and 32-bit Windows under Wine; then
# makes the release packages and checks what they hold.
# The presets are independent and run side by side, about one for every
# four cores (one at a time on a small machine). Their builds share one
# pool of as many jobs as there are cores. The two that the release
# packages need go first, the Windows and the Linux one, with the fuzz test
# (one core for a minute); the sanitizers' preset follows the Windows
# build, beside the Windows tests, which need few cores. Each step's output
# goes to build/logs/PRESET.log and is shown when the step fails; a summary
# ends the run, whose exit status is 0 only when every step passed.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh linux win32 occt report fleet release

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

# The steps in the order they start, each once the steps it comes after
# have ended; one that needs another to have passed is skipped otherwise.
steps=(win32-build default fuzz win32-tests asan release)
declare -A after=([win32-tests]=win32-build [asan]=win32-build [release]="win32-tests default")
declare -A needs=([win32-tests]=win32-build [release]="win32-tests default")

# Runs one step, each stage marked in the log of its preset.
run_step() {
  local step=$1 preset=${1%-*}
  case "$step" in
    release) echo "== release" && scripts/make-release.sh --jobs="$cores" 3>&- ;;
    *-tests) echo "== test" && ctest --preset "$preset" -j "$cores" 3>&- ;;
    *)
      echo "== configure" && cmake --preset "$preset" 3>&- &&
        echo "== build" && MAKEFLAGS=$pooled_make cmake --build --preset "$preset" &&
        { [ "$step" != "$preset" ] || run_step "$preset-tests"; } ;;
  esac
}

elapsed() { printf '%dm%02ds' $(($1 / 60)) $(($1 % 60)); }
stamp() { printf '[%4ds] %s\n' $((SECONDS - started)) "$*"; }

declare -A step_of=() result=() took=() began=()
start() {
  local step=$1 log=$logs/${1%-*}.log
  run_step "$step" >>"$log" 2>&1 &
  step_of[$!]=$step
  began[$step]=$SECONDS
  stamp "$step: started"
}

# Waits for the next step to end and records how it went; a failed step's
# log is shown from its failing stage on, without the tests that passed.
finish_one() {
  local pid status=0
  wait -n -p pid || status=$?
  local step=${step_of[$pid]} log=$logs/${step_of[$pid]%-*}.log
  unset "step_of[$pid]"
  took[$step]=$((SECONDS - began[$step]))
  result[$step]=$([ $status -eq 0 ] && echo passed || echo failed)
  stamp "$step: ${result[$step]} in $(elapsed "${took[$step]}")"
  [ $status -eq 0 ] && return
  echo "== $step: $log from the failing stage on"
  awk '/^== /{from=NR} {line[NR]=$0} END{for (i=from; i<=NR; i++) print line[i]}' "$log" |
    grep -Ev '^ +Start +[0-9]+: |Passed +[0-9.]+ sec$' || true
}

# Starts the first waiting step whose turn has come, or skips it; false
# when none can start now.
start_next() {
  local step other
  [ ${#step_of[@]} -lt $at_once ] || return 1
  for step in "${steps[@]}"; do
    [ -z "${result[$step]:-}" ] && [ -z "${began[$step]:-}" ] || continue
    for other in ${after[$step]:-}; do [ -n "${result[$other]:-}" ] || continue 2; done
    for other in ${needs[$step]:-}; do
      if [ "${result[$other]}" != passed ]; then
        result[$step]=skipped
        stamp "$step: skipped, since $other did not pass"
        return 0
      fi
    done
    start "$step"
    return 0
  done
  return 1
}

echo "run-tests: $cores cores, up to $at_once steps at once; logs in $logs/"
while start_next || { [ ${#step_of[@]} -gt 0 ] && finish_one; }; do :; done

echo "== summary"
failed=0
for step in "${steps[@]}"; do
  printf '%-12s %-8s %s\n' "$step" "${result[$step]:-not run}" \
    "${took[$step]:+$(elapsed "${took[$step]}")}"
  [ "${result[$step]:-}" = passed ] || failed=$((failed + 1))
done
if [ $failed -eq 0 ]; then
  echo "run-tests: every step passed in $(elapsed $((SECONDS - started)))"
else
  echo "run-tests: $failed of ${#steps[@]} steps did not pass, in" \
    "$(elapsed $((SECONDS - started)))" >&2
  exit 1
fi
