#!/usr/bin/env bash
# Starts or stops what a build's Wine tests run in: wine-server.sh STATE_DIR start|stop
# - an X server of its own (Xvfb, when installed), so that test programs can make real windows;
#   its display is kept in STATE_DIR/display, which wine-run.sh reads;
# - the Wine server of the build's prefix, kept running so each program starts in a tenth of a
#   second instead of over one.
# None of these may keep the caller's output open (CTest waits for those pipes to close), so every
# stream of theirs goes to a log file.
set -euo pipefail
state=$(realpath -m "$1")
mkdir -p "$state/home" "$state/prefix"
log="$state/server.log"
export WINEPREFIX="$state/prefix"
export HOME="$state/home"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe=d"
# shellcheck source=SCRIPTDIR/../../tests/support/x_display.sh
source "$(dirname "$0")/../../tests/support/x_display.sh"

start_x_server() {
  command -v Xvfb >/dev/null || return 0
  rm -f "$state/display" "$state/display.number" "$state/xvfb.pid"
  # -displayfd: the server picks a free display and writes its number once it accepts clients.
  # -noreset: a client that connects while the server resets after its last client left is refused.
  # setsid forks when it runs as a group leader: the server notes its own process id.
  # shellcheck disable=SC2016
  setsid sh -c 'echo $$ >"$1"; shift; exec "$@"' sh "$state/xvfb.pid" \
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$state/display.number" </dev/null >>"$log" 2>&1 &
  local pid="" number
  for _ in $(seq 300); do
    [[ -n $pid ]] || pid=$(cat "$state/xvfb.pid" 2>/dev/null || true)
    # The number and its new line come in one write, once the server listens.
    if [[ $(wc -l 2>/dev/null <"$state/display.number") -ge 1 ]]; then
      number=$(tr -d '[:space:]' <"$state/display.number")
      if ! x_display_served_by "$number" "$pid"; then
        echo "display :$number is not served by the Xvfb started here (process $pid)" >&2
        return 1
      fi
      echo ":$number" >"$state/display"
      return 0
    fi
    [[ -z $pid ]] || kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  echo "Xvfb did not start; see $log" >&2
  return 1
}

stop_x_server() {
  if [[ -f $state/xvfb.pid ]]; then
    kill "$(cat "$state/xvfb.pid")" 2>/dev/null || true
    rm -f "$state/xvfb.pid"
  fi
  rm -f "$state/display" "$state/display.number"
}

case $2 in
start)
  stop_x_server
  start_x_server
  if [[ -f $state/display ]]; then
    DISPLAY=$(cat "$state/display")
    export DISPLAY
  fi
  wineserver -p </dev/null >>"$log" 2>&1
  # Creates the prefix on first use and starts the prefix's services before any test runs.
  /usr/lib/wine/wine64 cmd /c exit </dev/null >>"$log" 2>&1
  ;;
stop)
  wineserver -k </dev/null >>"$log" 2>&1 || true
  stop_x_server
  ;;
*)
  echo "usage: wine-server.sh STATE_DIR start|stop" >&2
  exit 2
  ;;
esac
