#!/usr/bin/env bash
# Writes every output of one kalvor-report build over a fixed set of logs
# and command lines into a folder, so that two builds' folders can be
# compared with diff -r: a change meant to keep the outputs finds every
# byte that moved. The logs are made once into FIXTURES (synthetic logs of
# several sizes with and without run records, damaged logs, the stand-in's
# runs of two models with a failed run, Cyrillic labels and folders) and
# kept, since the generators stamp the time they ran.
# Usage: scripts/report-outputs.sh BUILD_DIR FIXTURES OUT
set -euo pipefail
cd "$(dirname "$0")/.."
[ $# -eq 3 ] || { echo "usage: $0 BUILD_DIR FIXTURES OUT" >&2; exit 2; }
report=$(realpath "$1/report/kalvor-report")
synth=$(realpath "$1/benchmarks/kalvor-report-synth")
standin=$(realpath "$1/standin/kalvor-standin")
plugin=$(realpath "$1/kalvor.so")
records=$(realpath benchmarks/write-run-records.sh)
mkdir -p "$2" "$3"
fix=$(realpath "$2")
out=$(realpath "$3")

# A synthetic log whose runs start a second apart from FIRST seconds past
# midnight, so that each run's record matches it alone.
spread() {  # RUNS FILE FIRST SYNTH-OPTION...
  "$synth" "$1" "$2.tmp" "${@:4}"
  LC_ALL=C awk -v first="$3" '
    /[0-9]+:[0-9]+:[0-9]+:[0-9]+\r?$/ {
      t = first + run
      sub(/[0-9]+:[0-9]+:[0-9]+:[0-9]+\r?$/, sprintf("%d:%d:%d:%d\r", t / 3600 % 24, t / 60 % 60, t % 60, run % 1000))
    }
    /^========================/ && ++rules % 3 == 0 { run++ }
    { print }' "$2.tmp" >"$2"
  rm "$2.tmp"
}

make_fixtures() {
  cd "$fix"
  mkdir -p small big plain crowded damaged split standin "кириллица" lost
  spread 40 small/a.log 0 --seed=1
  spread 60 small/b.log 100 --seed=2 --scale=1.08
  "$records" small/a.log small/b.log >small/Kalvor.runs.jsonl
  spread 10000 big/a.log 1000 --seed=3 --measurements=5
  spread 10000 big/b.log 20000 --seed=4 --between=0.02
  "$records" big/a.log big/b.log >big/Kalvor.runs.jsonl
  # Runs written within the same milliseconds: records that match several.
  "$synth" 500 crowded/Kalvor.log --seed=10
  "$records" crowded/Kalvor.log >crowded/Kalvor.runs.jsonl
  "$synth" 3000 plain/a.log --seed=5
  "$synth" 3000 plain/b.log --seed=6 --scale=0.95
  "$synth" 30 "кириллица/Kalvor.log" --seed=7
  # A label of two models and two renderers, a failed run, damaged lines,
  # records of no run, a record matching two runs.
  spread 80 split/Kalvor.log 40000 --seed=8
  "$records" split/Kalvor.log | LC_ALL=C awk '
    NR % 3 == 0 { sub(/gearbox-assembly/, "linkage") }
    NR % 7 == 0 { sub(/llvmpipe/, "softpipe") }
    NR == 5 { sub(/"log":/, "\"calls\":[{\"call\":\"UF_PART_open\",\"code\":5,\"count\":2}],\"log\":") }
    NR == 9 { sub(/"accepted":1200/, "\"accepted\":1100") }
    NR == 11 { print "{not json"; }
    NR == 12 { print "{\"kalvor\":\"1.0.0\",\"start\":{\"iso\":\"1999-01-01T00:00:00.000\"},\"log\":{\"opened\":true}}" }
    NR == 13 { print; }
    NR == 20 { sub(/"timer"/, "\"x\""); sub(/}}$/, "},\"timer\":{\"step_ms\":15}}") }
    { print }' >split/Kalvor.runs.jsonl
  # Damage of every kind the reader knows, in a log of 50 runs.
  "$synth" 50 damaged/clean.log --seed=9
  LC_ALL=C awk -v long="$(head -c 5000 /dev/zero | tr '\0' x)" '
    NR == 40 { next }                               # a summary line lost
    NR == 100 { print "garbage between runs\r" }
    NR == 160 { sub(/[0-9]\.[0-9]+/, "abc") }       # a figure that is no number
    NR == 220 { sub(/[0-9]\.[0-9]+/, "-1.0000") }   # a negative time
    NR == 280 { sub(/[0-9]\.[0-9]+/, "nan") }
    NR == 330 { print long "\r" }
    NR == 400 { print "\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82 UTF-8\r" }
    NR >= 600 && NR < 640 { held[NR] = $0; next }   # a run cut short, its rest later
    NR == 700 { for (n = 600; n < 640; n++) print held[n] }
    { print }' damaged/clean.log >damaged/Kalvor.log
  head -c 30000 damaged/clean.log >damaged/truncated.log
  printf 'no log at all\r\n' >damaged/other.txt
  : >damaged/empty.log
  mkdir -p lost/folder.log
  # The stand-in's runs: two models, one run whose host calls fail.
  printf g >standin/gearbox.stp
  printf l >standin/linkage.stp
  for args in "gearbox.stp" "linkage.stp" "gearbox.stp --call-code 5" "linkage.stp" "gearbox.stp"; do
    set -- $args
    (cd standin && "$standin" --file "$fix/standin/$1" "${@:2}" "$plugin" >/dev/null 2>&1) || true
  done
  cd - >/dev/null
}
[ -e "$fix/done" ] || { make_fixtures; touch "$fix/done"; }

n=0
case_() {  # NAME ARGS...: one command line, its outputs into OUT/NAME
  local dir="$out/$1"
  shift
  mkdir -p "$dir"
  local status=0
  (cd "$dir" && env "${env_[@]}" "$report" "$@" >stdout 2>stderr) || status=$?
  echo "$status" >"$dir/exit"
  n=$((n + 1))
}
all() {  # every output file, into the case's folder
  echo --csv out.csv --excel excel.csv --json out.json --markdown out.md --html out.html --plot out.svg
}
env_=(LC_ALL=C.UTF-8)
f=$fix
case_ help --help
case_ version --version
case_ small-text --label A="$f/small/a.log" --label B="$f/small/b.log"
case_ small-details --details --label A="$f/small/a.log" --label B="$f/small/b.log"
case_ small-all --label A="$f/small/a.log" --label B="$f/small/b.log" $(all)
case_ small-json-stdout --json - --label A="$f/small/a.log" --label B="$f/small/b.log"
case_ big-text --details --label A="$f/big/a.log" --label B="$f/big/b.log"
case_ big-all --label A="$f/big/a.log" --label B="$f/big/b.log" $(all)
case_ plain-all --details --label A="$f/plain/a.log" --label B="$f/plain/b.log" $(all)
case_ plain-baseline --baseline B --margin 2 --label A="$f/plain/a.log" --label B="$f/plain/b.log" \
  --label C="$f/small/a.log"
case_ one-log --details "$f/plain/a.log"
case_ crowded-all --details "$f/crowded/Kalvor.log" $(all)
case_ split-all --details --label S="$f/split/Kalvor.log" --label P="$f/plain/a.log" $(all)
case_ damaged-all --details --label D="$f/damaged/Kalvor.log" --label T="$f/damaged/truncated.log" $(all)
case_ standin-all --details "$f/standin/Kalvor.log" $(all)
case_ cyrillic --details --label "Старый=$f/кириллица/Kalvor.log" --label "Новый=$f/small/b.log" $(all)
case_ cyrillic-cp1251 --label "$(printf '\xd1\xf2\xe0\xf0\xfb\xe9')=$f/small/a.log" --label "B=$f/кириллица/Kalvor.log"
env_=(LC_ALL=ru_RU.UTF-8)
case_ ru-details --details --label "Старый=$f/кириллица/Kalvor.log" --label "Новый=$f/small/b.log"
case_ ru-all --label A="$f/split/Kalvor.log" --label B="$f/small/b.log" $(all)
case_ ru-damaged --details "$f/damaged/Kalvor.log"
case_ ru-help --help
env_=(LC_ALL=C.UTF-8)
case_ lang-ru --lang ru --details --label A="$f/plain/a.log" --label B="$f/plain/b.log"
case_ err-missing "$f/nowhere.log"
case_ err-folder "$f/lost/folder.log"
case_ err-empty "$f/damaged/empty.log"
case_ err-other "$f/damaged/other.txt"
case_ err-label --label A
case_ err-twice --label A="$f/small/a.log" --label A="$f/small/b.log"
case_ err-baseline --baseline X "$f/small/a.log"
case_ err-csv-dash --csv - "$f/small/a.log"
case_ err-clash --json "$f/small/a.log" "$f/small/a.log"
case_ err-option --frobnicate
echo "$n command lines into $out"
