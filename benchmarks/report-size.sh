#!/usr/bin/env bash
# How kalvor-report copes with size: synthesizes logs of 1,000, 100,000 and
# 1,000,000 runs and prints, for each output, the time and the peak memory
# (GNU time). The largest log is also read with all outputs at once under
# ulimit -v 4000000. With --records, a run record for each run lies beside
# the logs (Kalvor.runs.jsonl, from benchmarks/write-run-records.sh). Not a
# test: it only prints figures.
# Usage: benchmarks/report-size.sh [--records] [BUILD_DIR [RUNS...]]
#   (default build/default, 1000 100000 1000000 runs)
set -euo pipefail
cd "$(dirname "$0")/.."
records=false
if [ "${1:-}" = --records ]; then
  records=true
  shift
fi
build=${1:-build/default}
sizes=("${@:2}")
[ ${#sizes[@]} -gt 0 ] || sizes=(1000 100000 1000000)
report=$build/report/kalvor-report
synth=$build/benchmarks/kalvor-report-synth
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

measure() {  # NAME COMMAND...: one line of figures
  local name=$1
  shift
  if /usr/bin/time -f "%e %M" -o "$work/time" "$@" >/dev/null 2>"$work/err"; then
    status=0
  else
    status=$?
  fi
  # GNU time puts a line about a failed command before its figures.
  read -r seconds kib < <(tail -n 1 "$work/time") || true
  kib=${kib:-0}
  printf '%-9s %-34s exit %-3s %8s s %8d MB\n' "$runs" "$name" "$status" "${seconds:-?}" $((kib / 1024))
}

printf '%-9s %-34s %-8s %10s %11s\n' runs output status time "peak RSS"
for runs in "${sizes[@]}"; do
  "$synth" $((runs / 2)) "$work/a.log" --seed=1
  "$synth" $((runs - runs / 2)) "$work/b.log" --seed=2
  size=$(( ($(stat -c %s "$work/a.log") + $(stat -c %s "$work/b.log")) / 1048576 ))
  echo "-- $runs runs in two logs, $size MB"
  if $records; then
    benchmarks/write-run-records.sh "$work/a.log" "$work/b.log" >"$work/Kalvor.runs.jsonl"
    echo "-- with $(wc -l <"$work/Kalvor.runs.jsonl") run records, $(($(stat -c %s "$work/Kalvor.runs.jsonl") / 1048576)) MB"
  fi
  logs=(--label A="$work/a.log" --label B="$work/b.log")
  measure "text" "$report" "${logs[@]}"
  measure "--csv" "$report" "${logs[@]}" --csv "$work/out.csv"
  measure "--json" "$report" "${logs[@]}" --json "$work/out.json"
  measure "--markdown" "$report" "${logs[@]}" --markdown "$work/out.md"
  measure "--html" "$report" "${logs[@]}" --html "$work/out.html"
  measure "--plot" "$report" "${logs[@]}" --plot "$work/out.svg"
  all=(--csv "$work/out.csv" --json "$work/out.json" --markdown "$work/out.md"
       --html "$work/out.html" --plot "$work/out.svg")
  measure "all outputs" "$report" "${logs[@]}" "${all[@]}"
  if [ "$runs" -eq 1000000 ]; then
    measure "all outputs, ulimit -v 4000000" \
      bash -c 'ulimit -v 4000000 && exec "$@"' _ "$report" "${logs[@]}" "${all[@]}"
  fi
  rm -f "$work"/out*
done
