#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when missing.
# Usage: scripts/install-deps.sh [linux|win32|occt|report|fleet|bench|release]...
set -euo pipefail

packages=(cmake g++ make libgtest-dev binutils locales clang libclang-rt-14-dev libcli11-dev dpkg-dev help2man man-db)
foreign=false
wanted_locales=()
for part in "$@"; do
  case "$part" in
    linux) ;;
    win32) packages+=(g++-mingw-w64-i686 wine wine32 libxml2-utils); foreign=true ;;
    occt) packages+=(libocct-visualization-dev libocct-data-exchange-dev libocct-ocaf-dev
                     libocct-modeling-algorithms-dev libtbb-dev libfontconfig-dev
                     xvfb xauth libgl1-mesa-dri libx11-dev libglx-dev) ;;
    report) packages+=(libfmt-dev nlohmann-json3-dev libboost-math-dev libtinyxml2-dev chromium
                       zlib1g-dev time jq)
            # A decimal comma and a decimal point, for the spreadsheet output's test.
            wanted_locales+=(ru_RU.UTF-8 en_US.UTF-8) ;;
    fleet) packages+=(libsqlite3-dev sqlite3 libpq-dev postgresql-15 nodejs npm) ;;
    bench) packages+=(strace) ;;
    # The Debian package's checks.
    release) packages+=(lintian) ;;
    *) echo "install-deps: unknown part $part" >&2; exit 2 ;;
  esac
done

sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo

# Installed: configured, perhaps with triggers still to run (another
# install that has not finished yet leaves its packages so), or provided by
# a package so installed (as Node.js from its makers' archive provides npm).
configured='installed|triggers-pending|triggers-awaited'
provided=$(dpkg-query -W -f='${db:Status-Status} ${Provides}\n' 2>/dev/null |
  sed -nE "s/^($configured) //p" | tr ',' '\n' | sed -E 's/^ *//; s/[ :(].*//')
installed() {
  dpkg-query -W -f='${db:Status-Status}\n' "$1" 2>/dev/null | grep -qxE "$configured" ||
    grep -qxF -- "$1" <<<"$provided"
}

# While another install runs, apt-get waits for the package system's lock
# (DPkg::Lock::Timeout) instead of failing; the package lists' lock of
# "update" has no such wait, so update is tried again until it is free.
lock_wait=(-o DPkg::Lock::Timeout=3600)
update_lists() {
  local errors tries=0
  until errors=$($sudo apt-get "${lock_wait[@]}" update -qq 2>&1 >/dev/null); do
    if ! grep -q "Could not get lock" <<<"$errors" || [ $tries -ge 720 ]; then
      printf '%s\n' "$errors" >&2
      return 1
    fi
    [ $tries -gt 0 ] || echo "install-deps: waiting for another install to finish" >&2
    tries=$((tries + 1))
    sleep 5
  done
  [ -z "$errors" ] || printf '%s\n' "$errors" >&2
}

missing=()
for package in "${packages[@]}"; do
  installed "$package" || missing+=("$package")
done
$foreign && ! dpkg --print-foreign-architectures | grep -qx i386 && missing+=(i386-architecture)
if [ ${#missing[@]} -gt 0 ]; then
  echo "install-deps: installing ${missing[*]}"
  $foreign && $sudo dpkg --add-architecture i386
  update_lists
  packages_to_install=()
  for package in "${missing[@]}"; do
    [ "$package" = i386-architecture ] || packages_to_install+=("$package")
  done
  [ ${#packages_to_install[@]} -eq 0 ] ||
    DEBIAN_FRONTEND=noninteractive $sudo apt-get "${lock_wait[@]}" install -y -qq \
      "${packages_to_install[@]}"
fi

generate=false
for name in "${wanted_locales[@]}"; do
  locale -a 2>/dev/null | grep -qix "${name%.UTF-8}.utf8" && continue
  $sudo sed -i "s/^# *$name UTF-8/$name UTF-8/" /etc/locale.gen
  generate=true
done
if $generate; then $sudo locale-gen; fi
