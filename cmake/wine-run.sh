#!/bin/sh
# Runs a Windows program under Wine with no display, in the prefix named by
# KALVOR_WINEPREFIX (made on first use), or beside the program's folder.
set -e
prefix=${KALVOR_WINEPREFIX:-$(dirname "$(readlink -f "$1")")/../wineprefix}
mkdir -p "$prefix"
export WINEPREFIX=$(readlink -f "$prefix") WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  # One first start at a time sets the prefix up.
  (flock 9; [ -f "$WINEPREFIX/system.reg" ] || { wineboot -i >/dev/null 2>&1; wineserver -w; }) \
    9>"$WINEPREFIX.lock"
fi
exec wine "$@"
