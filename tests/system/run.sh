#!/usr/bin/env bash
# The desktop program's system tests: the real binary on a virtual X display with a window manager
# and a compositing manager, a session bus for the tray, and xdotool for the keyboard and mouse.
#
# usage: tests/system/run.sh BUILD_DIR [SCRIPT]
# BUILD_DIR holds a build with the page embedded (BUILD_DIR/src/quillmere). Without SCRIPT the tests
# run; with it, that Python script runs on the same desktop (the benchmarks use this).
# Screenshots go to BUILD_DIR/system-screenshots.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build_dir=$(cd "${1:?usage: run.sh BUILD_DIR}" && pwd)

if [[ -z ${QUILL_SYSTEM_IN_SESSION:-} ]]; then
  export QUILL_SYSTEM_IN_SESSION=1
  exec dbus-run-session -- "$0" "$@"
fi

export GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1
# The program keeps its one-instance endpoint in the user's runtime folder: a fresh one per run
# keeps these tests clear of a launcher that runs elsewhere on the machine.
XDG_RUNTIME_DIR=$(mktemp -d /tmp/quill-runtime-XXXXXX)
export XDG_RUNTIME_DIR

pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
}
trap 'cleanup; rm -rf "$XDG_RUNTIME_DIR"' EXIT

# shellcheck source=SCRIPTDIR/../support/x_display.sh
source "$here/../support/x_display.sh"
start_private_xvfb 1920x1080x24 || exit 1
pids+=("$xvfb_pid")
openbox >/dev/null 2>&1 &
pids+=($!)
xcompmgr >/dev/null 2>&1 &
pids+=($!)
# The window-corner test stops the compositor to see the program without one, and starts it again.
export QUILL_COMPOSITOR_PID=$!
sleep 0.5

export QUILL_PROGRAM="$build_dir/src/quillmere"
export QUILL_CLI="$build_dir/src/quillmere-cli"
export QUILL_SCREENSHOT_DIR="$build_dir/system-screenshots"
rm -rf "$QUILL_SCREENSHOT_DIR"
mkdir -p "$QUILL_SCREENSHOT_DIR"
if [[ -n ${2:-} ]]; then
  PYTHONPATH="$here" python3 "$2"
else
  python3 -m unittest discover -s "$here" -p 'test_*.py' -v
fi
