#!/bin/sh
# Starts N runs of the stand-in host with the plug-in at once in one folder,
# for N = 2, 4 and 8, until each N has made RUNS runs, and counts what became
# of them (kalvor-run-fates): whole in the log with their record, said not
# saved (message, standard error and record), or lost (mixed, overwritten,
# silently missing). A run the fates do not judge counts as lost. Prints the
# counts and the first lost runs, and keeps the folder of every round with a
# lost run (log, records, each host's output, standard error and exit code);
# exits 1 when a run was lost.
# Usage: concurrent_runs.sh FATES STANDIN PLUGIN RUNS [EMULATOR]
set -u
fates=$(realpath "$1") standin=$(realpath "$2") plugin=$(realpath "$3") runs=$4
emulator=${5:+$(realpath "$5")}
work=$(mktemp -d)
# The rounds that lost a run stay for a look.
trap 'find "$work" -mindepth 1 -maxdepth 1 ! -name "lost-*" -exec rm -rf {} +; rmdir "$work" 2>/dev/null' EXIT
# Under Wine the programs are given Windows paths.
place() { if [ -n "$emulator" ]; then echo "Z:$1" | tr / '\\'; else echo "$1"; fi; }
plugin=$(place "$plugin")

printf '%-8s %6s %6s %8s %5s %24s\n' "at once" runs whole unsaved lost "log runs without record"
total_lost=0
for n in 2 4 8; do
  whole=0 unsaved=0 lost=0 orphans=0 made=0 round=0
  while [ $made -lt "$runs" ]; do
    dir=$work/$n-$round
    mkdir "$dir"
    i=1
    while [ $i -le $n ]; do echo model >"$dir/run$i.asm"; i=$((i + 1)); done
    i=1
    while [ $i -le $n ]; do
      (cd "$dir" && $emulator "$standin" --spend rotate=2 --file "run$i.asm" "$plugin" \
        </dev/null >"out$i.txt" 2>"err$i.txt"; echo $? >"exit$i.txt") &
      i=$((i + 1))
    done
    wait
    # A Windows program ends its lines with CR LF.
    $emulator "$fates" "$(place "$dir")" $n 2>&1 | tr -d '\r' >"$dir/fates.txt"
    round_whole=$(grep -c '^[0-9]* whole$' "$dir/fates.txt")
    round_unsaved=$(grep -c '^[0-9]* unsaved$' "$dir/fates.txt")
    found=$((n - round_whole - round_unsaved))
    whole=$((whole + round_whole)) unsaved=$((unsaved + round_unsaved)) lost=$((lost + found))
    round_orphans=$(sed -n 's/^log \([0-9]*\) .*/\1/p' "$dir/fates.txt")
    orphans=$((orphans + ${round_orphans:-0}))
    if [ "$found" -gt 0 ]; then
      { grep ' lost' "$dir/fates.txt" || echo "not judged: $(head -n 1 "$dir/fates.txt")"; } |
        sed "s|^|$n at once, round $round: run |" >>"$work/lost-runs.txt"
      mv "$dir" "$work/lost-$n-$round"
    else
      rm -rf "$dir"
    fi
    made=$((made + n)) round=$((round + 1))
  done
  printf '%-8s %6s %6s %8s %5s %24s\n' "$n" "$made" "$whole" "$unsaved" "$lost" "$orphans"
  total_lost=$((total_lost + lost))
done
if [ "$total_lost" -gt 0 ]; then
  echo "first lost runs (their rounds are kept in $work):"
  head -n 10 "$work/lost-runs.txt"
  exit 1
fi
