#!/usr/bin/env bash
# Runs a Windows program under Wine in the build's own prefix: wine-run.sh STATE_DIR PROGRAM [ARGS...]
# STATE_DIR holds the prefix and a home folder of its own, so Wine links nothing into the real home,
# and the display of the build's own X server (see wine-server.sh).
set -euo pipefail
state=$(realpath -m "$1")
shift
mkdir -p "$state/home" "$state/prefix"
export WINEPREFIX="$state/prefix"
export HOME="$state/home"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe=d"
# The X server that wine-server.sh started for this build, if any.
if [[ -f $state/display ]]; then
  export DISPLAY=$(cat "$state/display")
fi
exec /usr/lib/wine/wine64 "$@"
