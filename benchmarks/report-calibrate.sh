#!/usr/bin/env bash
# Calibration of kalvor-report's verdicts: pairs of labels from one
# distribution (run effects of intraclass correlation 0, 0.3, 0.7, 0.95;
# 3, 5, 10, 30 runs a label; 1, 5, 20 measurements a run) and from
# distributions 5 % and 20 % apart, 200 pairs a cell. Prints per cell and
# figure the false-verdict rate, the intervals' coverage and the power, then
# one summary line a cell. Not a test: it only prints figures.
# Usage: benchmarks/report-calibrate.sh [BUILD_DIR] [--report] [--pairs=N]
#   --report: write each pair's logs and run BUILD_DIR's kalvor-report on
#   them (slow, 200 pairs a cell); otherwise the statistics library is called
#   directly, with 2000 pairs a cell so that the Monte-Carlo error of a 5 %
#   rate is 0.5 % rather than 1.5 %.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/default
through=()
pairs=
for argument in "$@"; do
  case "$argument" in
    --report) through=(--report) ;;
    --pairs=*) pairs=${argument#--pairs=} ;;
    -h|--help) sed -n '2,12p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    -*) echo "report-calibrate.sh: unknown option $argument" >&2; exit 2 ;;
    *) build=$argument ;;
  esac
done
if [ ${#through[@]} -eq 0 ]; then
  through=(--pairs="${pairs:-2000}")
else
  through=(--report="$build/report/kalvor-report" --pairs="${pairs:-200}")
fi
calibrate=$build/benchmarks/kalvor-report-calibrate
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One process per intraclass correlation, side by side.
pids=()
for icc in 0 0.3 0.7 0.95; do
  "$calibrate" --icc="$icc" "${through[@]}" >"$work/$icc.tsv" &
  pids+=($!)
done
status=0
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
head -n 2 "$work/0.tsv"
for icc in 0 0.3 0.7 0.95; do tail -n +3 "$work/$icc.tsv"; done >"$work/all.tsv"
cat "$work/all.tsv"

# Per cell: the worst series and the composite. Columns of the rows above:
# icc runs meas figure false cover power5 cover5 power20 cover20 any_line_false.
echo
echo "| ICC | runs | meas. | false, worst series % | false, composite % | any line false % | coverage, worst series % | coverage, composite % | power 5 %, series mean / composite | power 20 %, series mean / composite |"
echo "|---|---|---|---|---|---|---|---|---|---|"
awk -F'\t' '
  function min3(a, b, c) { return a < b ? (a < c ? a : c) : (b < c ? b : c) }
  $4 != "composite" {
    if ($5 > worst) worst = $5
    cover = min3($6, $8, $10); if (cover < worstCover) worstCover = cover
    p5 += $7; p20 += $9; n++
    next
  }
  {
    printf "| %s | %s | %s | %.1f | %.1f | %.1f | %.1f | %.1f | %.0f / %.0f | %.0f / %.0f |\n",
      $1, $2, $3, worst, $5, $11, worstCover, min3($6, $8, $10), p5 / n, $7, p20 / n, $9
    worst = 0; worstCover = 101; p5 = p20 = n = 0
  }
  BEGIN { worstCover = 101 }' "$work/all.tsv"
exit $status
