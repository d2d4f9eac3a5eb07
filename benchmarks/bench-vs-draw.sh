#!/usr/bin/env bash
# Frame times of the real host against the kernel's own harness (DRAW's
# vfps), on the same models, modes and window, run in turn: host, DRAW as
# an expert sets it up (vcaps -winBuffer 1 -vsync 0, then vimmediatefront 0:
# nothing off screen), DRAW at its best (vcaps alone), DRAW at its defaults
# and the floor, a bare clear-and-swap frame of the same size; then again,
# pair by pair, every other pair in the reverse order. Prints, per model and
# mode, the medians of the frame times, of host / DRAW at its defaults, at
# its best and as an expert sets it up, with their minimum and maximum, and
# how many times the floor each takes; and the machine's load around each
# pair. Not part of the tests.
#
# Usage: benchmarks/bench-vs-draw.sh [--pairs N] [MODEL.stp...]
#   --pairs N  pairs of runs per model (10)
#   MODEL      STEP files (when none is named: the bundled sample, Debian's
#              linkrods.step and screw.step, and the sample with 1,500
#              instances, written for the run)
# Needs a default build (scripts/run-sample.sh or cmake --build --preset
# default) and a C++ compiler for the floor; installs Debian's occt-draw,
# libocct-draw-dev and occt-misc when they are missing. Without a display
# it starts a private X server.
set -euo pipefail

pairs=10
models=()
while [ $# -gt 0 ]; do
  case "$1" in
    --pairs) pairs="${2:?--pairs needs a count}"; shift 2 ;;
    --pairs=*) pairs="${1#--pairs=}"; shift ;;
    -h | --help) awk 'NR > 1 && !/^#/ { exit } NR > 1 { sub(/^# ?/, ""); print }' "$0"; exit 0 ;;
    -*) echo "bench-vs-draw: unknown option $1 (see --help)" >&2; exit 2 ;;
    *) models+=("$1"); shift ;;
  esac
done
[[ "$pairs" =~ ^[1-9][0-9]*$ ]] || { echo "bench-vs-draw: --pairs needs a count above 0" >&2; exit 2; }
# The host reads its model from a folder of its own: each path made whole.
for i in "${!models[@]}"; do
  [ -f "${models[i]}" ] || { echo "bench-vs-draw: no such model: ${models[i]}" >&2; exit 2; }
  models[i]=$(realpath "${models[i]}")
done
cd "$(dirname "$0")/.."

build=$PWD/build/default
host=$build/occthost/kalvor-occt-host
[ -x "$host" ] && [ -f "$build/kalvor.so" ] ||
  { echo "bench-vs-draw: build first: cmake --preset default && cmake --build --preset default" >&2; exit 1; }

# DRAW loads its plug-ins by their unversioned names, which the -dev package has.
missing=()
for package in occt-draw libocct-draw-dev occt-misc; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
    missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "bench-vs-draw: installing ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo flock /tmp/apt.lock env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
fi
data=/usr/share/opencascade/data/step

work=$(mktemp -d /tmp/bench-vs-draw.XXXXXX)
cleanup() {
  [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
if [ ${#models[@]} -eq 0 ]; then
  "$build/occthost/kalvor-make-sample" --instances large "$work/large.stp" >/dev/null ||
    { echo "bench-vs-draw: cannot write the sample with 1,500 instances" >&2; exit 1; }
  models=("$build/sample/gearbox.stp" "$data/linkrods.step" "$data/screw.step" "$work/large.stp")
fi
floor=$work/clear-and-swap
"${CXX:-c++}" -O2 -std=c++17 -o "$floor" benchmarks/clear-and-swap.cpp -lGL -lX11 ||
  { echo "bench-vs-draw: cannot build the clear-and-swap frame (needs libgl-dev, libx11-dev)" >&2; exit 1; }
if [ -z "${DISPLAY:-}" ]; then
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
  xvfb=$!
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  [ -s "$work/display" ] || { echo "bench-vs-draw: Xvfb did not start" >&2; exit 1; }
  export DISPLAY=":$(head -n 1 "$work/display")"
fi

# One host run: a wireframe rotation of 360 frames, then a shaded one.
# Prints the two frame times in milliseconds.
run_host() {
  local dir=$work/host
  rm -rf "$dir"
  mkdir -p "$dir"
  printf '[Options]\r\nRotateEdge=1\r\nRender=1\r\nRotateSolid=1\r\n' >"$dir/Kalvor.ini"
  (cd "$dir" && "$host" --file "$1" --trace trace.txt "$build/kalvor.so" </dev/null >out.txt 2>err.txt) ||
    { echo "bench-vs-draw: the host failed on $1" >&2; cat "$dir/err.txt" >&2; exit 1; }
  awk '/^UF_VIEW_rotate_view / && / -> 0 / {
         for (i = 1; i <= NF; ++i) { split($i, kv, "="); v[kv[1]] = kv[2] }
         printf "%.4f ", v["spent_us"] / v["frames"] / 1000; n++ }
       END { if (n != 2) exit 1; print "" }' "$dir/trace.txt" ||
    { echo "bench-vs-draw: no two rotations in the host's trace for $1" >&2; exit 1; }
}

# One DRAW run: the same window, the document shown in the default mode
# (wireframe), fit, zoom, 360 frames; then shaded, 360 frames. With "best",
# DRAW draws into the window's own buffer and does not wait for the display.
# vcaps exists only once a view does, and a view keeps the off-screen
# buffers of its first frame, so the view is made again after it. With
# "expert", it also draws the scene straight into the window, as the host
# does, and the bytes of off-screen buffers it counts after its frames must
# be 0. vsetdispmode switches only objects without a mode of their own, so
# the document is shown without -dispMode. Prints the two frame times in ms.
run_draw() {
  local caps=""
  [ "$2" != default ] && caps="vcaps -winBuffer 1 -vsync 0
vclose View1
vinit View1 w=1024 h=768"
  [ "$2" = expert ] && caps="$caps
vimmediatefront 0"
  cat >"$work/draw.tcl" <<EOF
pload XDE VISUALIZATION
ReadStep D {$1}
vinit View1 w=1024 h=768
$caps
XDisplay D
vfit
vzoom 0.3
puts "vfps [vfps 360]"
vsetdispmode 1
puts "vfps [vfps 360]"
puts "offscreen [vstatprofiler frameMem]"
exit
EOF
  occt-draw -b -f "$work/draw.tcl" >"$work/draw.out" 2>&1 ||
    { echo "bench-vs-draw: DRAW failed on $1" >&2; tail "$work/draw.out" >&2; exit 1; }
  if [ "$2" = expert ] && ! grep -qx 'offscreen 0 *' "$work/draw.out"; then
    echo "bench-vs-draw: DRAW set up as an expert still draws off screen on $1:" \
      "$(grep '^offscreen' "$work/draw.out") bytes" >&2
    exit 1
  fi
  awk '/^vfps FPS:/ { printf "%.4f ", 1000 / $3; n++ } END { if (n != 2) exit 1; print "" }' \
    "$work/draw.out" || { echo "bench-vs-draw: no two vfps figures from DRAW for $1" >&2; exit 1; }
}

# The floor: 360 frames that only clear the window and swap.
run_floor() {
  "$floor" --size=1024x768 --frames=360 ||
    { echo "bench-vs-draw: the clear-and-swap frame failed" >&2; exit 1; }
}

# Column c of the pairs (1: host wireframe, 2: host shaded, 3 and 4: DRAW at
# its defaults, 5 and 6: DRAW at its best, 7 and 8: DRAW as an expert sets
# it up, 9: the floor), or the ratio of two columns, one pair a line.
column() { awk -v c="$1" '{ print $c }' "$work/pairs"; }
ratio() { awk -v a="$1" -v b="$2" '{ print $a / $b }' "$work/pairs"; }
# The median, minimum and maximum of the numbers on standard input.
spread() {
  sort -g | awk '{ v[NR] = $1 }
    END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2), v[1], v[NR] }'
}
median() { spread | awk '{ print $1 }'; }
summary() { spread | awk '{ printf "%.2f [%.2f-%.2f]", $1, $2, $3 }'; }
# The machine's load average over the last minute.
load() { cut -d ' ' -f 1 /proc/loadavg; }

echo "host $host, DRAW $(command -v occt-draw), display $DISPLAY, $pairs pairs, 1024x768"
echo "load before: $(uptime)"
{
  printf '%-14s %-9s %6s %6s %6s %6s %5s  %-17s  %-17s  %-17s  %s\n' model mode host DRAW best \
    expert floor host/DRAW host/best host/expert "x floor: host, DRAW,"
  printf '%-14s %-9s %6s %6s %6s %6s %5s  %-17s  %-17s  %-17s  %s\n' "" "" ms ms ms ms ms \
    "median [min-max]" "median [min-max]" "median [min-max]" "best, expert"
} >"$work/table"
: >"$work/loads"
declare -A got
for model in "${models[@]}"; do
  : >"$work/pairs"
  for ((pair = 1; pair <= pairs; ++pair)); do
    # The host and DRAW as an expert sets it up run next to each other, and
    # every other pair runs in the reverse order, so that a load that rises
    # or falls through a pair favours neither side. Each run on its own
    # line, so that a failed run stops the script.
    load >>"$work/loads"
    order=(host expert best default floor)
    ((pair % 2)) || order=(floor default best expert host)
    for run in "${order[@]}"; do
      case $run in
        host) got[host]=$(run_host "$model") ;;
        floor) got[floor]=$(run_floor) ;;
        *) got[$run]=$(run_draw "$model" "$run") ;;
      esac
    done
    figures="${got[host]} ${got[default]} ${got[best]} ${got[expert]} ${got[floor]}"
    load >>"$work/loads"
    echo "$figures" >>"$work/pairs"
    read -r host_wire host_shaded default_wire default_shaded best_wire best_shaded \
      expert_wire expert_shaded floor_ms <<<"$figures"
    echo "  $(basename "$model") pair $pair: host $host_wire / $host_shaded ms," \
      "DRAW $default_wire / $default_shaded ms, best $best_wire / $best_shaded ms," \
      "expert $expert_wire / $expert_shaded ms, floor $floor_ms ms," \
      "load $(tail -n 2 "$work/loads" | paste -sd ' ' | sed 's/ / to /')" >&2
  done
  for mode in wireframe shaded; do
    h=$([ $mode = wireframe ] && echo 1 || echo 2)
    printf '%-14s %-9s %6.2f %6.2f %6.2f %6.2f %5.2f  %-17s  %-17s  %-17s  %.1f, %.1f, %.1f, %.1f\n' \
      "$(basename "$model")" "$mode" "$(column "$h" | median)" "$(column $((h + 2)) | median)" \
      "$(column $((h + 4)) | median)" "$(column $((h + 6)) | median)" "$(column 9 | median)" \
      "$(ratio "$h" $((h + 2)) | summary)" "$(ratio "$h" $((h + 4)) | summary)" \
      "$(ratio "$h" $((h + 6)) | summary)" "$(ratio "$h" 9 | median)" \
      "$(ratio $((h + 2)) 9 | median)" "$(ratio $((h + 4)) 9 | median)" \
      "$(ratio $((h + 6)) 9 | median)" >>"$work/table"
  done
done
echo "load after: $(uptime)"
cat "$work/table"
echo "load average over a minute, read before and after each pair: median $(median <"$work/loads"), $(spread <"$work/loads" | awk '{ print $2 " to " $3 }')"
