#!/bin/sh
# Runs a Windows program under Wine for ctest and the build: quietly, and
# without address-space randomisation, under which about one start of Wine
# in several thousand fails on its own.
export WINEDEBUG="${WINEDEBUG:--all}"
wine=/usr/lib/wine/wine64
[ -x "$wine" ] || wine=wine64
if command -v setarch >/dev/null 2>&1; then
  exec setarch "$(uname -m)" -R "$wine" "$@"
fi
exec "$wine" "$@"
