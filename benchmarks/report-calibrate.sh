#!/usr/bin/env bash
# Calibration of kalvor-report's verdicts: pairs of labels from one
# distribution (run effects of intraclass correlation 0, 0.3, 0.7, 0.95;
# 3, 5, 10, 30 runs a label; 1, 5, 20 measurements a run) and from
# distributions 3 %, 5 % and 20 % apart; and short calls of 0.5-15 ms read
# in steps of a 1 ms and of a 15.625 ms timer (ICC 0 and 0.3; 5, 10, 20
# runs; 1 and 5 measurements), the same or 2x and 3x apart; and quiet long
# calls (a total spread of 0.03) for the equivalence at its margin's edge.
# Prints per cell
# and figure how often it was compared, the false-verdict rate, the
# intervals' coverage, the power and how often "the same within +-5 %" was
# said, then one summary line a cell. Not a test: it only prints figures.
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
    -h|--help) sed -n '2,17p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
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

# One process per intraclass correlation of the long calls, and per timer
# and correlation of the short ones, side by side (eight in all).
pids=()
long=(0 0.3 0.7 0.95)
for icc in "${long[@]}"; do
  "$calibrate" --icc="$icc" "${through[@]}" >"$work/long-$icc.tsv" &
  pids+=($!)
done
short=()
for tick in 0.001 0.015625; do
  for icc in 0 0.3; do
    "$calibrate" --tick="$tick" --icc="$icc" --runs=5,10,20 --measurements=1,5 --effects=1,2,3 \
      "${through[@]}" >"$work/short-$tick-$icc.tsv" &
    pids+=($!)
    short+=("$tick-$icc")
  done
done
status=0
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
# Quiet calls, where "the same within 5 %" can be shown at all.
pids=()
for icc in 0 0.3; do
  "$calibrate" --sd=0.03 --icc="$icc" --runs=5,10,30 --measurements=1,5 "${through[@]}" \
    >"$work/quiet-$icc.tsv" &
  pids+=($!)
done
for pid in "${pids[@]}"; do wait "$pid" || status=1; done

# Per cell: the worst series and the composite, columns found by their names.
summary() {  # TSV...: a markdown table, one row a cell
  awk -F'\t' '
    FNR == 2 { for (i = 1; i <= NF; i++) column[$i] = i; next }
    FNR < 2 { next }
    function at(name) { return $(column[name]) }
    function worstCover(   c, name) {
      c = 101
      for (name in column) if (name ~ /^cover[0-9]/ && at(name) < c) c = at(name)
      return c
    }
    !header {
      header = 1
      for (name in column) if (name ~ /^power/) effects[++effectCount] = substr(name, 6, length(name) - 6) + 0
      # The effects in order, for the columns.
      for (i = 1; i <= effectCount; i++) for (j = i + 1; j <= effectCount; j++)
        if (effects[j] < effects[i]) { t = effects[i]; effects[i] = effects[j]; effects[j] = t }
      line = "| tick ms | ICC | runs | meas. | compared, worst series % | false, worst series % | false, composite % | any line false % | coverage, worst series % | coverage, composite % | coverage apart, worst series / composite | same within 5 % at 1, series mean / composite"
      rule = "|---|---|---|---|---|---|---|---|---|---|---|---"
      for (i = 1; i <= effectCount; i++) {
        line = line sprintf(" | power at %g, lowest series / composite", 1 + effects[i] / 100)
        rule = rule "|---"
        if (effects[i] < margin) line = line sprintf(" | same within 5 %% at %g, series mean / composite", 1 + effects[i] / 100)
        else line = line sprintf(" | falsely the same at %g, worst series / composite", 1 + effects[i] / 100)
        rule = rule "|---"
      }
      print line " |"; print rule "|"
    }
    at("figure") != "composite" {
      if (at("compared%") < compared) compared = at("compared%")
      if (at("false%") > worst) worst = at("false%")
      if (at("cover%") < cover) cover = at("cover%")
      c = worstCover(); if (c < coverApart) coverApart = c
      same0 += at("same0%"); n++
      for (i = 1; i <= effectCount; i++) {
        e = effects[i]
        p = at("power" e "%"); if (!(i in lowest) || p < lowest[i]) lowest[i] = p
        s = at("same" e "%"); sameSum[i] += s; if (s > sameMax[i]) sameMax[i] = s
      }
      next
    }
    {
      printf "| %s | %s | %s | %s | %.1f | %.1f | %.1f | %.1f | %.1f | %.1f | %.1f / %.1f | %.0f / %.0f", at("tick_ms"), at("icc"), at("runs"), at("meas"), compared, worst, at("false%"), at("any_line_false%"), cover, at("cover%"), coverApart, worstCover(), same0 / n, at("same0%")
      for (i = 1; i <= effectCount; i++) {
        e = effects[i]
        printf " | %.0f / %.0f", lowest[i], at("power" e "%")
        if (e < margin) printf " | %.0f / %.0f", sameSum[i] / n, at("same" e "%")
        else printf " | %.1f / %.1f", sameMax[i], at("same" e "%")
      }
      print " |"
      worst = n = same0 = 0; cover = coverApart = compared = 101; delete lowest; delete sameSum; delete sameMax
    }
    BEGIN { cover = coverApart = compared = 101; margin = 5 }' "$@"
}

for icc in "${long[@]}"; do cat "$work/long-$icc.tsv"; done
for cell in "${short[@]}"; do cat "$work/short-$cell.tsv"; done
for icc in 0 0.3; do cat "$work/quiet-$icc.tsv"; done
echo
echo "Long calls, exact times:"
summary $(for icc in "${long[@]}"; do echo "$work/long-$icc.tsv"; done)
echo
echo "Short calls read in the timer's steps:"
summary $(for cell in "${short[@]}"; do echo "$work/short-$cell.tsv"; done)
echo
echo "Quiet long calls (total spread 0.03):"
summary "$work/quiet-0.tsv" "$work/quiet-0.3.tsv"
exit $status
