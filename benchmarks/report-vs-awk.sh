#!/usr/bin/env bash
# kalvor-report's time against the least a script could do with the same
# logs: iconv from Windows-1251 and an awk that finds, per log and series,
# the median and the warm-ups' median the report's series table shows. Two
# synthetic logs of RUNS runs in all; each pair runs the awk and then the
# report (text to /dev/null, or --json to a file), in turn, so that both
# see the same load. Prints each pair's ratio report / awk, then their
# median [min-max] and the load average before and after. Not a test: it
# only prints figures.
# Usage: benchmarks/report-vs-awk.sh [--records] [--check] [BUILD_DIR [RUNS [PAIRS]]]
#   (default build/default, 100000 runs, 5 pairs); --records puts a run
#   record for each run beside the logs (the awk reads the logs alone);
#   --check prints the awk's medians once, to compare with the report's.
set -euo pipefail
cd "$(dirname "$0")/.."
records=false check=false
while [ $# -gt 0 ]; do
  case $1 in
    --records) records=true ;;
    --check) check=true ;;
    *) break ;;
  esac
  shift
done
build=${1:-build/default}
runs=${2:-100000}
pairs=${3:-5}
report=$build/report/kalvor-report
synth=$build/benchmarks/kalvor-report-synth
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$synth" $((runs / 2)) "$work/a.log" --seed=1
"$synth" $((runs - runs / 2)) "$work/b.log" --seed=2
$records && benchmarks/write-run-records.sh "$work/a.log" "$work/b.log" >"$work/Kalvor.runs.jsonl"

# Per run: open, zoom, then the rotation of the edges, the render series
# (its first the display-mode switch, the others regenerations) and the
# rotation of the shaded model. A repeated series' first measurement is its
# warm-up when the run has more than one. The medians come from counts of
# the times in steps of 0.1 ms, as the log writes them (keys: series times
# 10^7 plus steps; a series plus 10 holds its warm-ups).
cat >"$work/medians.awk" <<'EOF'
function add(s, v,   t) { t = int(v * 10000 + 0.5); n[s]++; c[s * 10000000 + t]++; if (!(s in lo) || t < lo[s]) lo[s] = t }
function flush(   i, s) {
  for (s = 2; s <= 5; s += 3) {
    if (k[s] > 1) add(s + 10, v[s * 1000000 + 1])
    for (i = (k[s] > 1 ? 2 : 1); i <= k[s]; i++) add(s, v[s * 1000000 + i])
  }
  if (k[3] > 0) add(3, v[3000001])
  if (k[3] > 2) add(14, v[3000002])
  for (i = (k[3] > 2 ? 3 : 2); i <= k[3]; i++) add(4, v[3000000 + i])
  k[2] = k[3] = k[5] = 0
}
function kth(s, rank,   t, seen) {
  for (t = lo[s]; seen + c[s * 10000000 + t] < rank; t++) seen += c[s * 10000000 + t]
  return t
}
function median(s) {
  if (n[s] % 2) return kth(s, (n[s] + 1) / 2) / 10000
  return (kth(s, n[s] / 2) / 10000 + kth(s, n[s] / 2 + 1) / 10000) / 2
}
/^-/ { next }
/^[0-9]/ { v[series * 1000000 + (++k[series])] = $NF; next }
/^Открытие сборки:/ { if (runs++) flush(); add(0, $NF); rotation = 0; next }
/^Увеличение сборки:/ { add(1, $NF); next }
/^Вращаем [0-9]/ { series = rotation++ ? 5 : 2; next }
/^Закрашиваем сборку:/ { series = 3; next }
END {
  if (runs) flush()
  split("open zoom edges switch regenerations shaded", names, " ")
  for (s = 0; s <= 5; s++) {
    printf "%s %s %s", label, names[s + 1], n[s] ? sprintf("%.4f", median(s)) : "-"
    printf " warm-up %s\n", n[s + 10] ? sprintf("%.4f", median(s + 10)) : "-"
  }
}
EOF
awk_medians() {
  for log in "$work/a.log" "$work/b.log"; do
    iconv -f WINDOWS-1251 -t UTF-8 "$log" | awk -v label="$(basename "$log" .log)" -f "$work/medians.awk"
  done
}
if $check; then
  awk_medians
  exit 0
fi

seconds() {  # COMMAND...: its wall time in seconds, output dropped
  local start=$EPOCHREALTIME
  "$@" >/dev/null
  echo "$start $EPOCHREALTIME" | awk '{ printf "%.3f", $2 - $1 }'
}
summary() {  # RATIO...: median [min-max]
  printf '%s\n' "$@" | sort -g | awk '{ r[NR] = $1 }
    END { m = NR % 2 ? r[(NR + 1) / 2] : (r[NR / 2] + r[NR / 2 + 1]) / 2
          printf "%.2f [%.2f-%.2f]", m, r[1], r[NR] }'
}
logs=(--label A="$work/a.log" --label B="$work/b.log")
text_report() { "$report" "${logs[@]}" 2>/dev/null; }
json_report() { "$report" "${logs[@]}" --json "$work/out.json" 2>/dev/null; }

echo "-- $runs runs in two logs, $(( ($(stat -c %s "$work/a.log") + $(stat -c %s "$work/b.log")) / 1048576 )) MB$($records && echo ", a run record for each run")"
echo "-- load average before: $(cut -d ' ' -f 1-3 /proc/loadavg)"
declare -A ratios
printf '%-6s %-6s %8s %8s %7s\n' pair output awk report ratio
for ((pair = 1; pair <= pairs; pair++)); do
  for output in text json; do
    awk_s=$(seconds awk_medians)
    report_s=$(seconds "${output}_report")
    ratio=$(echo "$report_s $awk_s" | awk '{ printf "%.2f", $1 / $2 }')
    ratios[$output]+="$ratio "
    printf '%-6s %-6s %8s %8s %7s\n' "$pair" "$output" "$awk_s" "$report_s" "$ratio"
  done
done
echo "-- load average after: $(cut -d ' ' -f 1-3 /proc/loadavg)"
for output in text json; do
  # shellcheck disable=SC2086
  echo "report / awk, $output: $(summary ${ratios[$output]}) over $pairs pairs"
done
