#!/usr/bin/env bash
# The plug-in's own cost. First in process: scripts/plugin-cost-host.cpp, a
# host whose API calls return at once, runs the whole benchmark with
# ITERATIONS a series, beside the floor of the same work (per timed call a
# host call between two clock readings and the time kept, then the run's
# log bytes appended in 100-byte blocks); the script prints microseconds
# per iteration of both and their ratio (Linux builds). Then the stand-in
# host at zero duration: microseconds per iteration for the whole run and
# for the timed loops, and system calls per 100-byte chunk of the log from
# strace. Given several builds it runs them in turn (A B A B ...), so that
# they share the machine's state.
#
# Usage: benchmarks/bench-plugin-cost.sh [--runs N] [--iterations N]
#                                     [--strace-iterations N] BUILD_DIR...
# A BUILD_DIR is a Linux build (standin/kalvor-standin, kalvor.so) or a
# Windows one (bin/kalvor-standin.exe, bin/kalvor.dll), run under Wine in a
# prefix of the script's own.
set -euo pipefail

runs=3
iterations=1000000
strace_iterations=10000
builds=()
usage() { sed -n '2,17p' "$0" | sed 's/^# \{0,1\}//'; }
while [ $# -gt 0 ]; do
  case "$1" in
    -h | --help) usage; exit 0 ;;
    --runs=*) runs=${1#*=} ;;
    --runs) runs=$2; shift ;;
    --iterations=*) iterations=${1#*=} ;;
    --iterations) iterations=$2; shift ;;
    --strace-iterations=*) strace_iterations=${1#*=} ;;
    --strace-iterations) strace_iterations=$2; shift ;;
    -*) echo "bench-plugin-cost: unknown option $1" >&2; exit 2 ;;
    *) builds+=("$(readlink -f "$1")") ;;
  esac
  shift
done
if [ ${#builds[@]} -eq 0 ]; then
  echo "bench-plugin-cost: no build directory given (try --help)" >&2
  exit 2
fi
for value in "$runs" "$iterations" "$strace_iterations"; do
  [[ "$value" =~ ^[1-9][0-9]*$ ]] || { echo "bench-plugin-cost: not a count: $value" >&2; exit 2; }
done
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" bench
work=$(mktemp -d)
export KALVOR_WINEPREFIX=$work/wineprefix WINEPREFIX=$work/wineprefix
cleanup() {
  [ -d "$WINEPREFIX" ] && wineserver -k 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

is_windows() { [ -f "$1/bin/kalvor.dll" ]; }

inprocess=$work/plugin-cost-host
for build in "${builds[@]}"; do
  is_windows "$build" && continue
  [ -x "$inprocess" ] && break
  "${CXX:-c++}" -O2 -std=c++17 -rdynamic -o "$inprocess" "$root/scripts/plugin-cost-host.cpp" -ldl ||
    { echo "bench-plugin-cost: cannot build the in-process host" >&2; exit 1; }
done

# One in-process pair of build $1: the plug-in's run, then the floor of its
# log; prints "plugin_us floor_us ratio" per iteration.
inprocess_pair() {
  local build=$1 dir plugin_ns floor_ns
  dir=$(fresh_folder "$iterations")
  : >"$dir/part.prt"
  plugin_ns=$(cd "$dir" && "$inprocess" plugin "$build/kalvor.so" "$dir/part.prt" 2>&1 >/dev/null </dev/null | tail -1)
  floor_ns=$(cd "$dir" && "$inprocess" floor Kalvor.log $((3 * iterations + 2)) 2>&1 >/dev/null | tail -1)
  [[ "$plugin_ns" =~ ^[0-9]+$ && "$floor_ns" =~ ^[0-9]+$ ]] ||
    { echo "bench-plugin-cost: the in-process host failed: $plugin_ns $floor_ns" >&2; exit 1; }
  awk -v p="$plugin_ns" -v f="$floor_ns" -v n=$((3 * iterations)) \
    'BEGIN { printf "%.3f %.3f %.3f\n", p / 1000 / n, f / 1000 / n, p / f }'
  rm -rf "$dir"
}

# Runs the stand-in of build $1 in folder $2 with the file box answered by
# $3 (a file, or --cancel); any further words go before the host command.
host_run() {
  local build=$1 dir=$2 answer=$3
  shift 3
  local file=(--file "$answer")
  [ "$answer" = --cancel ] && file=(--cancel)
  if is_windows "$build"; then
    (cd "$dir" && "$@" sh "$root/cmake/wine-run.sh" "$build/bin/kalvor-standin.exe" "${file[@]}" \
      "Z:$build/bin/kalvor.dll" </dev/null >/dev/null 2>&1)
  else
    (cd "$dir" && "$@" "$build/standin/kalvor-standin" "${file[@]}" "$build/kalvor.so" \
      </dev/null >/dev/null 2>&1)
  fi
}

# A fresh folder with the counts in Kalvor.ini.
fresh_folder() {
  local dir=$work/run-$RANDOM$RANDOM
  mkdir -p "$dir"
  printf '[Options]\r\nRotateEdge=%s\r\nRender=%s\r\nRotateSolid=%s\r\n' "$1" "$1" "$1" \
    >"$dir/Kalvor.ini"
  echo "$dir"
}

now_ns() { date +%s%N; }

# The milliseconds of the day of each timestamp record, one a line: the
# records whose line ends in day/month/year ... hour:minute:second:ms.
timestamps_ms() {
  LC_ALL=C tr -d '\r' <"$1" |
    LC_ALL=C sed -n 's#^.*[0-9]\{1,2\}/[0-9]\{1,2\}/[0-9]\{4\}[^0-9]*\([0-9]\{1,2\}\):\([0-9]\{1,2\}\):\([0-9]\{1,2\}\):\([0-9]\{1,3\}\)$#\1 \2 \3 \4#p' |
    awk '{ print (($1 * 60 + $2) * 60 + $3) * 1000 + $4 }'
}

# One timed whole run: prints "whole_us loop_us" per iteration, the whole
# run less the start and end of an empty one (startup), the loops from the
# records of the first rotation series to the end of the last.
timed_run() {
  local build=$1 startup_ns=$2 dir t0 t1
  dir=$(fresh_folder "$iterations")
  t0=$(now_ns)
  host_run "$build" "$dir" "$work/part.prt"
  t1=$(now_ns)
  # The eight events: start, opening, open, zoom, rotation, switch,
  # rotation, end; the loops lie from the fifth to the eighth.
  mapfile -t stamps < <(timestamps_ms "$dir/Kalvor.log")
  [ ${#stamps[@]} -eq 8 ] || { echo "bench-plugin-cost: ${#stamps[@]} timestamps in a run's log" >&2; exit 1; }
  awk -v w=$((t1 - t0 - startup_ns)) -v l=$((stamps[7] - stamps[4])) -v n=$((3 * iterations)) \
    'BEGIN { printf "%.3f %.3f\n", w / 1000 / n, l * 1000 / n }'
  rm -rf "$dir"
}

# The start and end of the host with the plug-in and no file chosen.
startup_ns() {
  local build=$1 dir t0 best=""
  dir=$(fresh_folder 1)
  for _ in 1 2 3; do
    t0=$(now_ns)
    host_run "$build" "$dir" --cancel
    local t=$(($(now_ns) - t0))
    if [ -z "$best" ] || [ "$t" -lt "$best" ]; then best=$t; fi
  done
  rm -rf "$dir"
  echo "$best"
}

# System calls of a run with $2 iterations a series under the file-size
# limit $3: prints "calls log_writes log_bytes". The log's writes are those
# of the thread and descriptor with the most 100-byte writes; calls are that
# thread's, from its first write of the log to its last (under Wine other
# threads keep the emulator running meanwhile).
counted_run() {
  local build=$1 count=$2 limit=$3 dir
  dir=$(fresh_folder "$count")
  host_run "$build" "$dir" "$work/part.prt" \
    sh -c 'ulimit -f "$0" && exec "$@"' "$limit" strace -f -C -o "$dir/trace"
  local writer
  writer=$(awk '/ write\([0-9]+, .*, 100\) += 100$/ { n[$1 " " $2]++ }
    END { for (w in n) if (n[w] > most) { most = n[w]; best = w } print best }' "$dir/trace")
  awk -v writer="$writer" -v size="$(stat -c %s "$dir/Kalvor.log")" '
    BEGIN { split(writer, w, " ") }
    $1 != w[1] || $2 ~ /^<\.\.\./ || $2 ~ /^(\+\+\+|---)/ { next }
    { ++line }
    $2 == w[2] { if (!first) first = line; last = line; ++writes }
    END { print (writes ? last - first + 1 : 0), writes + 0, size }' "$dir/trace"
  rm -rf "$dir"
}

# System calls per chunk: the difference of two runs' calls over the
# difference of their log writes; and whether writes are ceil(size / 100).
per_chunk() {
  local build=$1 limit=$2 a b
  read -r -a a <<<"$(counted_run "$build" "$strace_iterations" "$limit")"
  read -r -a b <<<"$(counted_run "$build" $((2 * strace_iterations)) "$limit")"
  awk -v c1="${a[0]}" -v c2="${b[0]}" -v w1="${a[1]}" -v w2="${b[1]}" -v s2="${b[2]}" 'BEGIN {
    chunks = int((s2 + 99) / 100)
    printf "%.2f %d %d %d\n", (c2 - c1) / (w2 - w1), w2, chunks, s2 }'
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
range() { sort -g | awk 'NR == 1 { lo = $1 } { hi = $1 } END { printf "%s–%s", lo, hi }'; }
# The file of build $2's figures of kind $1, one run a line.
figures_of() { echo "$work/$1-$(echo "$2" | md5sum | cut -c1-8)"; }
# Field $2 of the runs in file $1 as "median [min–max]".
summarized() { echo "$(cut -d' ' -f"$2" "$1" | median) [$(cut -d' ' -f"$2" "$1" | range)]"; }

: >"$work/part.prt"
declare -A startup
for build in "${builds[@]}"; do
  is_windows "$build" && { wineserver -p 2>/dev/null || true; }
  host_run "$build" "$(fresh_folder 1)" --cancel
  startup[$build]=$(startup_ns "$build")
done

load_before=$(uptime)
# Whole runs in turn, A B A B.
for ((run = 1; run <= runs; ++run)); do
  for build in "${builds[@]}"; do
    is_windows "$build" ||
      inprocess_pair "$build" >>"$(figures_of pairs "$build")"
    timed_run "$build" "${startup[$build]}" >>"$(figures_of times "$build")"
  done
done

load_after=$(uptime)
echo "Plug-in cost in process, $iterations iterations a series, $runs pairs each (median [min–max]);"
echo "the floor makes each timed host call between two clock readings and keeps its time, then"
echo "appends the run's log in 100-byte blocks."
echo "Load before: ${load_before##*average: }; after: ${load_after##*average: }."
echo
echo "| build | plug-in µs/iteration | floor µs/iteration | plug-in ÷ floor |"
echo "|---|---|---|---|"
for build in "${builds[@]}"; do
  if is_windows "$build"; then
    echo "| $build | – | – | – (in process on Linux only) |"
    continue
  fi
  pairs=$(figures_of pairs "$build")
  echo "| $build | $(summarized "$pairs" 1) | $(summarized "$pairs" 2) | $(summarized "$pairs" 3) |"
done
echo
echo "Plug-in cost in the stand-in host, $iterations iterations a series, $runs runs each (median [min–max]);"
echo "system calls per chunk: the writing thread's under strace, from runs of $strace_iterations and"
echo "$((2 * strace_iterations)) a series (the difference of their calls over that of their writes)."
echo
echo "| build | whole run µs/iteration | timed loops µs/iteration | calls/chunk, no size limit | calls/chunk, ulimit -f | writes = ⌈size/100⌉ |"
echo "|---|---|---|---|---|---|"
for build in "${builds[@]}"; do
  times=$(figures_of times "$build")
  whole=$(summarized "$times" 1)
  loop=$(summarized "$times" 2)
  read -r -a free <<<"$(per_chunk "$build" unlimited)"
  read -r -a limited <<<"$(per_chunk "$build" 4000000)"
  exact="no: ${free[1]} writes for ${free[3]} bytes"
  [ "${free[1]}" -eq "${free[2]}" ] && exact="yes: ${free[1]} for ${free[3]} bytes"
  echo "| $build | $whole | $loop | ${free[0]} | ${limited[0]} | $exact |"
done
