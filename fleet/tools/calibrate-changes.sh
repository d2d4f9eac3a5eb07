#!/usr/bin/env bash
# The calibration of kalvor-fleet changes as markdown tables, from the JSON
# of kalvor-fleet-calibrate. Usage: calibrate-changes.sh BUILD [REPETITIONS YEARS]
set -euo pipefail
build=${1:?usage: calibrate-changes.sh BUILD [REPETITIONS YEARS]}
repetitions=${2:-400}
years=${3:-40000}
json=$(mktemp)
trap 'rm -f "$json"' EXIT
"$build/fleet/tools/kalvor-fleet-calibrate" --repetitions "$repetitions" --years "$years" >"$json"

echo "Known changes, null (no effect): share called a difference, and the pooled interval's coverage"
echo "(each cell $repetitions fleets; Monte-Carlo error about ±1.1 points at 5 %)"
echo
echo "| spread | rho | machines | runs a side | called different % | coverage % |"
echo "|---|---|---|---|---|---|"
jq -r '.known[] | select(.effect == 0) |
  "| \(.spread * 100) % | \(.rho) | \(.machines) | \(.runs_a_side) | \(.called_different * 1000 | round / 10) | \(.coverage * 1000 | round / 10) |"' "$json"
echo
echo "Known changes, every series slower by the effect: power and coverage (rho 0)"
echo
echo "| spread | effect | machines | runs a side | found % | coverage % |"
echo "|---|---|---|---|---|---|"
jq -r '.known[] | select(.effect > 0 and .rho == 0) |
  "| \(.spread * 100) % | \(.effect * 100) % | \(.machines) | \(.runs_a_side) | \(.called_different * 1000 | round / 10) | \(.coverage * 1000 | round / 10) |"' "$json"
echo
echo "Unannounced steps: false alarms per 1,000 series-years of 365 runs"
echo
echo "| rho | series-years | false alarms | per 1,000 | ± |"
echo "|---|---|---|---|---|"
jq -r '.unannounced_false_alarms[] |
  "| \(.rho) | \(.series_years) | \(.false_alarms) | \(.per_1000_series_years) | \(.per_1000_error * 100 | round / 100) |"' "$json"
echo
echo "Unannounced steps: runs after the step until it is found"
echo
echo "| spread | step | baseline runs | median | 90th percentile | not found in 60 runs | runs needed, as the tool says |"
echo "|---|---|---|---|---|---|---|"
jq -r '.unannounced_delay[] |
  "| \(.spread * 100) % | \(.step * 100) % | \(.baseline_runs) | \(.median_runs // "-") | \(.p90_runs // "-") | \(.not_found_in_60) of \(.repetitions) | \(if .runs_needed_said >= 100000 then "beyond reach" else .runs_needed_said end) |"' "$json"
