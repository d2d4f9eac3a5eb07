#!/bin/sh
# kalvor-report.exe as Russian and English Windows users run it: on a
# code-page-866 console (through a pseudo-terminal, read back as
# characters), redirected to a file (UTF-8), and with files whose names the
# ANSI code page 1252 lacks, for the input and every output.
# Usage: windows_console.sh REPORT RUNNER
set -eu
report=$1 runner=$2
. "$(dirname "$0")/../../tests/support/typed_terminal.sh"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir"

fail() {
  echo "windows_console: $1"
  [ -f screen.txt ] && cat screen.txt
  exit 1
}

# Wine takes its code pages from the Unix locale: locales of the test's own.
mkdir locales
for locale in ru_RU en_US; do
  localedef -i $locale -f UTF-8 "locales/$locale.UTF-8" >/dev/null 2>&1 || true
  [ -d "locales/$locale.UTF-8" ] || fail "cannot make the locale $locale.UTF-8"
done
export LOCPATH="$dir/locales"

# One run as the plug-in logs it: Windows-1251, CR LF before each line.
# Usage: write_run FILE OPEN-SECONDS
write_run() {
  stamp="Запись : Дата:9/6/2011 Время: 14:30:35:120"
  for line in "------------------------" "$stamp" "Начинаем тест" \
    "------------------------" "$stamp" "Открываем сборку" \
    "------------------------" "$stamp" "Cборка открыта" \
    "------------------------" "$stamp" "Увеличим сборку" \
    "------------------------" "$stamp" "Вращаем сцену относительно оси OY" \
    "------------------------" "$stamp" "Удаляем невидимые поверхности" \
    "------------------------" "$stamp" "Вращаем сцену относительно оси OY" \
    "------------------------" "$stamp" "Тест завершен" \
    "------------------------" "========================" "===Итоги тестирования===" \
    "========================" "Открытие сборки:    $2" "Увеличение сборки:    0.0310" \
    "Вращаем 2 раз" "1. Вращение сборки:    1.4220" "2. Вращение сборки:    1.3910" \
    "Среднее время вращения    1.4065" "Закрашиваем сборку: 1 раз" \
    "1. Рендеринг сборки:    0.2500" "Среднее время рендеринга    0.2500" "Вращаем 1 раз" \
    "1. Вращение сборки:    2.1560" "Среднее время вращения    2.1560" \
    "========================"; do
    printf '\r\n%s' "$line"
  done | iconv -f UTF-8 -t CP1251 >>"$1"
}
mkdir "Карта А" "Карта Б"
for open in 2.311 2.312 2.313; do write_run "Карта А/Kalvor.log" $open; done
for open in 3.111 3.112 3.113; do write_run "Карта Б/Kalvor.log" $open; done
compare="--label 'Карта А=Карта А/Kalvor.log' --label 'Карта Б=Карта Б/Kalvor.log'"

# On the console, alone on it as when started from a file manager: Enter,
# typed once it is asked for, closes it. Standard output and error both
# reach the console.
# Usage: on_console LOCALE PROGRAM ARGUMENTS...
on_console() {
  locale=$1
  shift
  terminal_start "LC_ALL=$locale $runner $*"
  case "$1" in
    cmd) ;;  # ends by itself
    # The prompt in either language.
    *) terminal_type_when screen.raw 'Press Enter to close\|Нажмите Enter' "$(printf '\r')" || true ;;
  esac
  terminal_end || true
}
on_console ru_RU.UTF-8 cmd /c chcp
grep -q 866 screen.txt || fail "the console's code page is not 866"
on_console ru_RU.UTF-8 "$report" "$compare" "--label 'Карта В=Карта В/Kalvor.log'"
for text in "не удаётся прочитать Карта В/Kalvor.log:" "Нажмите Enter"; do
  grep -q -- "$text" screen.txt || fail "the console lacks \"$text\""
done
# Started with no log named and none in its folder, as by a double-click:
# what to do, in words, before the window closes.
on_console en_US.UTF-8 "$report"
for text in "there is no Kalvor.log in this folder" "files onto kalvor-report.exe" \
  "open a command prompt" "Press Enter to close"; do
  grep -q -- "$text" screen.txt || fail "the console lacks \"$text\""
done
# In Russian, as the Russian user's language; the summary on the last screen.
on_console ru_RU.UTF-8 "$report" "$compare"
for text in "базовая метка Карта А" "Итог: каждая метка против базовой, Карта А" \
  "различаются: открытие (на 34,6 % медленнее)"; do
  grep -q -- "$text" screen.txt || fail "the console lacks \"$text\""
done
on_console en_US.UTF-8 "$report" --details "$compare"
for text in "baseline Карта А" "Карта Б (Карта Б/Kalvor.log): 3 runs" "Карта Б against Карта А" \
  "differ: open (34.6 % slower)"; do
  grep -q -- "$text" screen.txt || fail "the console lacks \"$text\""
done

# The run record beside a log in a Cyrillic folder, under an English
# locale (ANSI 1252): the summary says what the label measured.
mkdir "Карта Г"
write_run "Карта Г/Kalvor.log" 2.311
printf '%s\n' '{"kalvor":"1.0.0","start":{"iso":"2011-06-09T14:30:35.120"},"end":{"iso":"2011-06-09T14:30:35.120"},"model":{"name":"C:\\Сборки\\Редуктор.prt"},"adapters":["Видеокарта"],"processor":{"model":"Процессор"},"opengl":{"renderer":"Рендерер Г","version":"4.6"},"log":{"opened":true,"given":1200,"accepted":1200}}' \
  >"Карта Г/Kalvor.runs.jsonl"
LC_ALL=en_US.UTF-8 "$runner" "$report" "Карта Г/Kalvor.log" >out.txt 2>errors.txt ||
  fail "the report beside a record failed: $(cat errors.txt)"
grep -q "Kalvor.log: Рендерер Г, Редуктор.prt, Процессор" out.txt ||
  fail "the record in a Cyrillic folder was not read: $(cat out.txt errors.txt)"

# Redirected: UTF-8, whatever the console's code page.
eval "LC_ALL=ru_RU.UTF-8 \"$runner\" \"$report\" $compare" >redirected.txt 2>errors.txt ||
  fail "the redirected run failed: $(cat errors.txt)"
iconv -f UTF-8 -t UTF-8 redirected.txt >/dev/null || fail "the redirected report is not UTF-8"
grep -q "Итог: каждая метка против базовой, Карта А" redirected.txt ||
  fail "the redirected report lacks the labels"
grep -q "Press Enter" errors.txt && fail "a redirected run waits for Enter"

# Standard output into the log is refused before anything is written, and a
# device is no log.
cp "Карта А/Kalvor.log" before.log
status=0
LC_ALL=ru_RU.UTF-8 "$runner" "$report" "Карта А/Kalvor.log" >>"Карта А/Kalvor.log" 2>errors.txt ||
  status=$?
[ $status -eq 2 ] && grep -q "стандартный вывод — это журнал" errors.txt ||
  fail "standard output into the log: exit $status, $(cat errors.txt)"
cmp -s before.log "Карта А/Kalvor.log" || fail "the report wrote into its log"
status=0
LC_ALL=ru_RU.UTF-8 "$runner" "$report" NUL >out.txt 2>errors.txt || status=$?
[ $status -eq 1 ] && grep -q "NUL: это устройство" errors.txt ||
  fail "NUL as the log: exit $status, $(cat errors.txt)"

# Names outside the ANSI code page of an English system (1252), for the log
# and every output.
on_console en_US.UTF-8 cmd /c chcp
grep -q 437 screen.txt || fail "the console's code page is not 437, as beside ANSI 1252"
cp "Карта А/Kalvor.log" журнал.log
LC_ALL=en_US.UTF-8 "$runner" "$report" --csv отчёт.csv --json данные.json --markdown таблицы.md \
  --html страница.html --plot график.svg журнал.log >out.txt 2>errors.txt ||
  fail "the report with Cyrillic file names failed: $(cat errors.txt)"
for made in отчёт.csv отчёт-runs.csv отчёт-series.csv отчёт-comparison.csv данные.json \
  таблицы.md страница.html график.svg; do
  [ -s "$made" ] || fail "no $made: $(ls)"
done
grep -q '"schema_version"' данные.json || fail "данные.json is no report"
echo "windows_console: ok"
