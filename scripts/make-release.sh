#!/usr/bin/env bash
# Makes the release packages and checks them as their users will use them:
#   build/release/kalvor-VERSION-win32.zip        for Windows users
#   build/release/kalvor-VERSION-win32-debug.zip  the debug information of its binaries
#   build/release/kalvor-VERSION-linux-x86_64.tar.gz and the Debian package
# The zip must hold exactly its listed files, its texts with CRLF and those
# in UTF-8 with a byte-order mark; unpacked into a fresh folder, its DLL
# passes the export and import check, carries its version and runs a whole
# benchmark under Wine in the stand-in host with the packed Kalvor.ini, and
# its kalvor-report.exe reads the log; its try-it.cmd, run from a Cyrillic
# folder, ends with the report of its runs. The Linux tree, installed into a
# scratch prefix, unpacked from the archive and from the Debian package,
# must hold every program, each with a manual page that has its exit
# status, files, examples and related pages, and a bash completion; the
# packed stand-in runs the packed plug-in, and the packed report reads the
# log's counts, which must be those of the packed Kalvor.ini. lintian finds
# no error in the Debian package.
# Usage: scripts/make-release.sh [--jobs=N]
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc)
for arg in "$@"; do
  case "$arg" in
    --jobs=*) jobs=${arg#--jobs=} ;;
    -h | --help) sed -n '2,18p' "$0" | cut -c3-; exit 0 ;;
    *) echo "make-release: unknown argument $arg" >&2; exit 2 ;;
  esac
done
scripts/install-deps.sh linux win32 occt report release
# The packages' dates (manual pages, the Debian changelog) are the last
# commit's, so that the same commit packs the same texts.
SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null || date +%s)
export SOURCE_DATE_EPOCH

root=$PWD
release=$root/build/release
check=$root/build/release-check
version=$(sed -n 's/^project(kalvor VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
win32=$root/build/win32
wine_run=$root/cmake/wine-run.sh
export KALVOR_WINEPREFIX=$win32/wineprefix

failures=0
fail() {
  echo "make-release: $*" >&2
  failures=$((failures + 1))
}

rm -rf "$release" "$check"
mkdir -p "$release" "$check"
for preset in win32 default; do
  echo "== $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  (cd "build/$preset" && rm -rf packages && cpack >/dev/null)
  cp "build/$preset"/packages/kalvor[-_]*.* "$release/"
done

echo "== checking the Windows zip"
zip=$release/kalvor-$version-win32.zip
wanted="CHANGELOG.md Kalvor.ini LICENSE README.txt kalvor-report.exe kalvor.dll try-it/"
wanted+=" try-it/kalvor-standin.exe try-it/libufun.dll try-it/libugopenint.dll try-it/try-it.cmd"
listed=$(cmake -E tar tf "$zip" | sort | tr '\n' ' ' | sed 's/ $//')
[ "$listed" = "$wanted" ] || fail "the zip holds [$listed], not [$wanted]"
unpacked=$check/win32
mkdir -p "$unpacked"
(cd "$unpacked" && cmake -E tar xf "$zip")

for text in README.txt Kalvor.ini CHANGELOG.md LICENSE try-it/try-it.cmd; do
  [ "$(grep -c $'[^\r]$\|^$' "$unpacked/$text")" -eq 0 ] ||
    fail "$text has lines without CRLF"
done
for text in README.txt CHANGELOG.md LICENSE; do
  [ "$(head -c 3 "$unpacked/$text")" = $'\xef\xbb\xbf' ] ||
    fail "$text does not start with the UTF-8 byte-order mark"
done
# cmd would take a byte-order mark for part of the first command.
LC_ALL=C grep -q $'[^ -~\r]' "$unpacked/try-it/try-it.cmd" && fail "try-it.cmd is not plain ASCII"

objdump=i686-w64-mingw32-objdump
binaries="kalvor.dll kalvor-report.exe try-it/kalvor-standin.exe try-it/libufun.dll try-it/libugopenint.dll"
for binary in $binaries; do
  $objdump -h "$unpacked/$binary" | grep -q '\.debug_' && fail "$binary is not stripped"
  $objdump -h "$unpacked/$binary" | grep -q '\.gnu_debuglink' ||
    fail "$binary does not name its debug file"
done
cmake -DOBJDUMP="$(command -v $objdump)" -DPLUGIN="$unpacked/kalvor.dll" \
  -DUFUN="$win32/bin/libufun.dll" -DUGOPENINT="$win32/bin/libugopenint.dll" \
  -DDEFINITIONS="$(printf '%s\n' host/*.def | paste -sd ';' -)" \
  -P tests/check_dll_tables.cmake || fail "kalvor.dll fails the export and import check"
# The programs need no DLL that Windows lacks: the stand-in's own
# libraries are beside it.
for binary in kalvor-report.exe try-it/kalvor-standin.exe try-it/libufun.dll try-it/libugopenint.dll; do
  imports=$($objdump -p "$unpacked/$binary" | sed -n 's/^\tDLL Name: //p' |
    tr 'A-Z' 'a-z' | sort | tr '\n' ' ')
  for dll in $imports; do
    case "$dll" in
      kernel32.dll | msvcrt.dll | user32.dll | advapi32.dll | shell32.dll) ;;
      libufun.dll) [[ $binary == try-it/* ]] || fail "$binary imports $dll" ;;
      *) fail "$binary imports $dll, which is no system DLL" ;;
    esac
  done
done
for binary in $binaries; do
  (cd "$unpacked/$(dirname "$binary")" &&
    "$wine_run" "$win32/bin/kalvor_version_check.exe" "$(basename "$binary")" >/dev/null) ||
    fail "$binary carries no version resource of $version"
done

report_version=$(cd "$unpacked" && "$wine_run" ./kalvor-report.exe --version 2>&1) &&
  [[ "$report_version" == *"$version"* ]] ||
  fail "kalvor-report.exe --version gives [$report_version], not $version"

# The counts of the packed Kalvor.ini, which every run must show.
ini_count() { tr -d '\r' <"$unpacked/Kalvor.ini" | sed -n "s/^$1=//p"; }
rotate_edge=$(ini_count RotateEdge)
render=$(ini_count Render)
rotate_solid=$(ini_count RotateSolid)
cmake -DEMULATOR="$wine_run" -DWINEPREFIX="$KALVOR_WINEPREFIX" \
  -DSTANDIN="$win32/bin/kalvor-standin.exe" -DPLUGIN="$unpacked/kalvor.dll" \
  -DREPORT="$unpacked/kalvor-report.exe" -DINI="$unpacked/Kalvor.ini" \
  -DWORK="$check/win32-run" -DXMLLINT="$(command -v xmllint)" \
  -DROTATE_EDGE="$rotate_edge" -DRENDER="$render" -DROTATE_SOLID="$rotate_solid" \
  -P tests/check_windows_run.cmake || fail "the zip's DLL and report failed a whole run"
cmake -DEMULATOR="$wine_run" -DWINEPREFIX="$KALVOR_WINEPREFIX" -DKIT="$unpacked" \
  -DWORK="$check/win32-try-it" -P tests/check_try_it.cmake ||
  fail "the zip's try-it folder failed from a Cyrillic folder"

echo "== checking the Linux packages"
prefix=$check/linux-install
cmake --install build/default --prefix "$prefix" >/dev/null || fail "cmake --install failed"
tree=$check/linux-tgz
mkdir -p "$tree"
tar -xzf "$release/kalvor-$version-linux-x86_64.tar.gz" -C "$tree" --strip-components=1
deb=$(echo "$release/kalvor_${version}"-*_amd64.deb)
dpkg-deb -x "$deb" "$check/linux-deb"
programs="kalvor-report kalvor-fleet kalvor-standin kalvor-occt-host kalvor-make-sample"
hosts="kalvor-standin kalvor-occt-host"
for dir in "$prefix" "$tree" "$check/linux-deb/usr"; do
  for file in lib/kalvor/plugin/kalvor.so \
    lib/kalvor/standin/libufun.so lib/kalvor/standin/libugopenint.so \
    lib/kalvor/occt/libufun.so lib/kalvor/occt/libugopenint.so \
    share/kalvor/gearbox.stp share/kalvor/Kalvor.ini share/doc/kalvor/copyright \
    share/doc/kalvor/changelog.gz share/doc/kalvor/changelog.Debian.gz \
    share/doc/kalvor/README.md; do
    [ -f "$dir/$file" ] || fail "$dir lacks $file"
  done
  grep -q 'build/' "$dir/share/doc/kalvor/README.md" &&
    fail "$dir/share/doc/kalvor/README.md names paths of the build tree"
  for program in $programs; do
    if [ ! -x "$dir/bin/$program" ]; then
      fail "$dir lacks bin/$program"
      continue
    fi
    ldd "$dir/bin/$program" | grep -q 'not found' && fail "$dir/bin/$program misses a library"
    [ -f "$dir/share/bash-completion/completions/$program" ] ||
      fail "$dir has no bash completion of $program"
    page=$(MANPATH=$dir/share/man man -P cat "$program" 2>/dev/null)
    grep -q "$program $version" <<<"$page" || fail "$dir has no manual page of $program $version"
    for section in "EXIT STATUS" FILES EXAMPLES "SEE ALSO"; do
      grep -qx "$section" <<<"$page" || fail "the manual page of $program has no $section"
    done
    grep -q "$root/build" <<<"$page" && fail "the manual page of $program names the build tree"
  done
  for host in $hosts; do
    page=$(MANPATH=$dir/share/man man -P cat "$host" 2>/dev/null)
    for file in Kalvor.log Kalvor.ini Kalvor.runs.jsonl; do
      grep -q "$file" <<<"$page" || fail "the manual page of $host does not name $file"
    done
  done
done
# The installed stand-in finds its own libraries and runs the plug-in; the
# installed report reads the log's counts.
run=$check/linux-run
mkdir -p "$run"
cp "$tree/share/kalvor/Kalvor.ini" "$run/"
(cd "$run" && "$tree/bin/kalvor-standin" --file /parts/gearbox.prt "$tree/lib/kalvor/plugin/kalvor.so" \
  </dev/null >/dev/null) || fail "the packed stand-in failed to run the packed plug-in"
"$tree/bin/kalvor-report" "$run/Kalvor.log" >/dev/null || fail "the packed report failed"
"$tree/bin/kalvor-fleet" add --store "$check/fleet.db" "$run" >/dev/null 2>&1 ||
  fail "the packed kalvor-fleet could not add the packed run"
counts=$("$tree/bin/kalvor-report" --json - "$run/Kalvor.log" 2>/dev/null |
  jq -r '.runs[] | "\(.announced_rotate_edges) \(.announced_render) \(.announced_rotate_shaded)"')
[ "$counts" = "$rotate_edge $render $rotate_solid" ] ||
  fail "the Linux run shows the counts [$counts], not those of the packed Kalvor.ini"
dpkg-deb --field "$deb" Depends | grep -q libc6 || fail "$deb has no Depends on the C library"
# Debian's checks: errors fail the release; warnings are shown.
lintian_output=$(lintian --color never "$deb" 2>&1 | grep -v 'running with root privileges')
echo "lintian $(basename "$deb"):"
echo "${lintian_output:-  (nothing)}"
grep -q '^E: ' <<<"$lintian_output" && fail "lintian finds errors in $deb"

echo "== release $version"
(cd "$release" && ls -l)
echo "kalvor.dll in the zip: $(stat -c %s "$unpacked/kalvor.dll") bytes"
unzip -l "$zip" 2>/dev/null || cmake -E tar tvf "$zip"
if [ "$failures" -ne 0 ]; then
  echo "make-release: $failures checks failed" >&2
  exit 1
fi
echo "make-release: all checks passed"
