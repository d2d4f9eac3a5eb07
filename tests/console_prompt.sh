#!/bin/sh
# The file box's prompt on a terminal (under Wine, a console): a path longer
# than the box holds is refused and asked again, the title and prompt read
# right, and the completion message says how it closes. Then the prompt
# with standard output in a file: UTF-8 on both systems, whatever the
# console's code page (Wine makes it 866 in a Russian locale).
# Usage: console_prompt.sh HOST PLUGIN [RUNNER]
set -eu
host=$1 plugin=$2 runner=${3:-}
. "$(dirname "$0")/support/typed_terminal.sh"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir"

fail() {
  echo "console_prompt: $1"
  [ ! -f screen.raw ] || plain_text screen.raw
  exit 1
}
windows=false
case "$host" in
  # The completion message is a window of its own. Wine's console reads
  # the terminal raw, Enter as CR: a CR typed before it has set the
  # terminal up must reach it as CR, not turned into LF.
  *.exe) windows=true runner="stty -icrnl; $runner" ;;
esac

too_long=/$(printf '%0300d' 0)
# Each answer once its question is on the screen: the long path, a short
# one, then Enter for the completion message.
terminal_start "$runner $host --trace trace.txt $plugin"
terminal_type_when screen.raw "Открыть сборку:" "$too_long$(printf '\r')" || fail "no prompt"
terminal_type_when screen.raw "The path has 301 bytes;" "/models/b.stp$(printf '\r')" ||
  fail "the long path was not refused"
$windows || terminal_type_when screen.raw "(Enter closes this message)" "$(printf '\r')" ||
  fail "the completion message lacks its hint"
terminal_end || fail "the run failed"
for text in "Открываем" "Открыть" "сборку:" "The path has 301 bytes;" "/models/b.stp"; do
  grep -q -- "$text" screen.txt || fail "the screen lacks \"$text\""
done
[ "$(grep -c -- "Открыть" screen.txt)" -ge 2 ] || fail "the prompt was not asked again"
LC_ALL=C grep -q 'UF_UI_create_filebox .* name="/models/b.stp"' trace.txt ||
  fail "the file box did not answer /models/b.stp: $(cat trace.txt)"

# The questions go where standard output goes: they are read from there.
export LC_ALL=ru_RU.UTF-8
terminal_start "$runner $host $plugin >redirected.txt"
terminal_type_when redirected.txt "Открыть сборку:" "/models/b.stp$(printf '\r')" ||
  fail "standard output in a file is not UTF-8: $(od -c redirected.txt | head -4)"
$windows || terminal_type_when redirected.txt "(Enter closes this message)" "$(printf '\r')" ||
  fail "the completion message in the file lacks its hint"
terminal_end || fail "the run with its output in a file failed"
grep -q "Открываем сборку" redirected.txt ||
  fail "standard output in a file is not UTF-8: $(od -c redirected.txt | head -4)"
echo "console_prompt: ok"
