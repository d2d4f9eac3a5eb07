#!/usr/bin/env bash
# How kalvor-report copes with a large run record: a log of 100 runs beside
# 200 MB of records that match none of them (another log's, or the record
# of a folder whose log was replaced). Prints the time, the peak memory
# (GNU time -v) and the lines written to standard error. Not a test: it
# only prints figures; the goals are under 64 MiB and under 100 lines.
# Usage: benchmarks/report-records.sh [BUILD_DIR] (default build/default)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/default}
report=$(realpath "$build/report/kalvor-report")
synth=$(realpath "$build/benchmarks/kalvor-report-synth")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

"$synth" 100 Kalvor.log --seed=1
# Records as the plug-in writes them, of runs in 1999, which no log here holds.
awk -v bytes=$((200 * 1000 * 1000)) 'BEGIN {
  padding = sprintf("%500s", ""); gsub(/ /, "x", padding)
  for (written = 0; written < bytes; n++) {
    line = sprintf("{\"kalvor\":\"1.0.0\",\"start\":{\"iso\":\"1999-01-01T%02d:%02d:%02d.%03d\"}," \
                   "\"end\":{\"iso\":\"1999-01-01T23:59:59.999\"},\"model\":{\"name\":\"%s\"}," \
                   "\"log\":{\"opened\":true,\"given\":1200,\"accepted\":1200}}",
                   (n / 3600000) % 24, (n / 60000) % 60, (n / 1000) % 60, n % 1000, padding)
    print line
    written += length(line) + 1
  }
}' >Kalvor.runs.jsonl
printf '%s: %d MB of records, %d lines\n' "Kalvor.runs.jsonl" \
  $(($(stat -c %s Kalvor.runs.jsonl) / 1000000)) "$(wc -l <Kalvor.runs.jsonl)"

status=0
/usr/bin/time -v -o time.txt "$report" Kalvor.log >out.txt 2>err.txt || status=$?
peak=$(sed -n 's/^\s*Maximum resident set size (kbytes): //p' time.txt)
elapsed=$(sed -n 's/^\s*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' time.txt)
printf 'exit %s, %s elapsed, peak %d KiB (%.1f MiB), %d lines on standard error\n' \
  "$status" "$elapsed" "$peak" "$(echo "$peak / 1024" | bc -l)" "$(wc -l <err.txt)"
tail -n 3 err.txt
