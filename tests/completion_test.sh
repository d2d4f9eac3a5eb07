#!/usr/bin/env bash
# The bash completion of each installed program, as the shell calls it:
# options from the program's --help, files, folders and listed values where
# an option takes them, the value of a NAME=FILE option after its '=' whether
# the shell breaks words there or not, and nothing where the value is the
# user's own.
# Usage: completion_test.sh COMPLETIONS_DIR PROGRAM=PATH...
set -u
completions=$1
shift
declare -A path
for pair in "$@"; do path[${pair%%=*}]=${pair#*=}; done

# Outside a completion the shell refuses compopt; how names are quoted is
# the shell's part.
compopt() { :; }
for program in "${!path[@]}"; do
  # shellcheck source=/dev/null
  source "$completions/$program" || { echo "FAIL: $completions/$program does not load"; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
mkdir "card A"
touch Kalvor.log notes.txt "card A/Kalvor.log"

failures=0
# The completions of the last word of a command line, sorted, one a line.
complete_words() {
  local program=$1
  shift
  COMP_WORDS=("${path[$program]}" "$@")
  COMP_CWORD=$#
  COMPREPLY=()
  complete -p "$program" >/dev/null 2>&1 || { echo "(no completion for $program)"; return; }
  _kalvor_complete
  printf '%s\n' "${COMPREPLY[@]}" | sort
}
# expect PROGRAM 'WANTED, ONE A LINE' WORD...: exactly these completions.
expect() {
  local program=$1 wanted=$2
  shift 2
  local got
  got=$(complete_words "$program" "$@")
  if [ "$got" != "$(printf '%s\n' "$wanted" | sort)" ]; then
    echo "FAIL: $program $* -> [$got], not [$wanted]"
    failures=$((failures + 1))
  fi
}
# expect_options PROGRAM OPTION...: "--" completes to these among others,
# and every completion is an option.
expect_options() {
  local program=$1 got option
  shift
  got=$(complete_words "$program" --)
  for option in --help --version "$@"; do
    grep -qx -- "$option" <<<"$got" || {
      echo "FAIL: $program -- lacks $option in [$got]"
      failures=$((failures + 1))
    }
  done
  if grep -qvx -- '--[a-z][-a-z0-9]*' <<<"$got"; then
    echo "FAIL: $program -- gives what is no option: [$got]"
    failures=$((failures + 1))
  fi
}

files=$'Kalvor.log\ncard A\nnotes.txt'
expect kalvor-report --label --lab
expect kalvor-report "$files" --html ''
expect kalvor-report "$files" --csv =
expect kalvor-report 'Kalvor.log' --csv = K
expect kalvor-report 'notes.txt' no
expect kalvor-report 'card A' --label 'card B' = car
expect kalvor-report 'card B=card A' --label 'card B=car'
expect kalvor-report 'card A/Kalvor.log' --label B = 'card A/'
expect kalvor-report '' --label ''
expect kalvor-report '' --baseline ''
expect kalvor-standin 'Kalvor.log' --file K
expect kalvor-standin '' --spend ''
expect kalvor-standin '' --message ''
expect kalvor-standin '--trace=Kalvor.log' --trace=K
expect kalvor-standin 'Kalvor.log' --trace = K
if [ -n "${path[kalvor-occt-host]:-}" ]; then
  expect kalvor-occt-host 'card A' --snapshots ''
  expect kalvor-occt-host '' --size ''
  expect kalvor-make-sample $'huge\nlarge\nsmall' --instances ''
  expect kalvor-make-sample 'large' --instances la
  expect_options kalvor-occt-host --file --cancel --trace --size --vsync --snapshots --snapshot-step
fi
expect_options kalvor-report --label --baseline --csv --excel --json --markdown --html --plot
expect_options kalvor-standin --file --cancel --trace --init-code --term-code --call-code --message --spend
for program in "${!path[@]}"; do expect_options "$program"; done

[ "$failures" -eq 0 ] || { echo "$failures completion checks failed"; exit 1; }
echo "completion of ${#path[@]} programs: all checks passed"
