#!/usr/bin/env bash
# Starts or stops the Wine server of a build's prefix: wine-server.sh STATE_DIR start|stop
# A running server makes each program start take a tenth of a second instead of over one. Its
# processes must not keep the caller's output open (CTest waits for those pipes to close), so
# every stream of theirs goes to a log file.
set -euo pipefail
state=$(realpath -m "$1")
mkdir -p "$state/home" "$state/prefix"
export WINEPREFIX="$state/prefix"
export HOME="$state/home"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe=d"
case $2 in
start)
  wineserver -p </dev/null >>"$state/server.log" 2>&1
  # Creates the prefix on first use and starts the prefix's services before any test runs.
  /usr/lib/wine/wine64 cmd /c exit </dev/null >>"$state/server.log" 2>&1
  ;;
stop)
  wineserver -k </dev/null >>"$state/server.log" 2>&1 || true
  ;;
*)
  echo "usage: wine-server.sh STATE_DIR start|stop" >&2
  exit 2
  ;;
esac
