#!/bin/sh
# The file box's prompt on a terminal (under Wine, a console): a path longer
# than the box holds is refused and asked again, the title and prompt read
# right, and the completion message says how it closes. Then the prompt
# with standard output in a file: UTF-8 on both systems, whatever the
# console's code page (Wine makes it 866 in a Russian locale).
# Usage: console_prompt.sh HOST PLUGIN [RUNNER]
set -eu
host=$1 plugin=$2 runner=${3:-}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir"

too_long=/$(printf '%0300d' 0)
# Typed with pauses, as a user would: the long path, a short one, then Enter
# for the completion message.
(sleep 3; printf '%s\r' "$too_long"; sleep 2; printf '/models/b.stp\r'; sleep 3; printf '\r'; sleep 1) |
  timeout 120 script -qfec "$runner $host --trace trace.txt $plugin" /dev/null >screen.raw
# The screen without its control sequences (Wine's console moves the cursor).
sed 's/\x1b\[[0-9;?]*[A-Za-z]//g' screen.raw | tr -d '\r' >screen.txt

fail() {
  echo "console_prompt: $1"
  cat screen.txt
  exit 1
}
for text in "Открываем" "Открыть" "сборку:" "The path has 301 bytes;" "/models/b.stp"; do
  grep -q -- "$text" screen.txt || fail "the screen lacks \"$text\""
done
[ "$(grep -c -- "Открыть" screen.txt)" -ge 2 ] || fail "the prompt was not asked again"
LC_ALL=C grep -q 'UF_UI_create_filebox .* name="/models/b.stp"' trace.txt ||
  fail "the file box did not answer /models/b.stp: $(cat trace.txt)"
case "$host" in
  *.exe) ;;  # the completion message is a window of its own
  *) grep -q "(Enter closes this message)" screen.txt || fail "the completion message lacks its hint" ;;
esac

(sleep 3; printf '/models/b.stp\r'; sleep 2; printf '\r'; sleep 1) |
  LC_ALL=ru_RU.UTF-8 timeout 120 script -qfec "$runner $host $plugin >redirected.txt" /dev/null \
    >/dev/null
grep -q "Открываем сборку" redirected.txt ||
  fail "standard output in a file is not UTF-8: $(od -c redirected.txt | head -4)"
echo "console_prompt: ok"
