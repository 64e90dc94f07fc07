#!/usr/bin/env bash
# The desktop program on a Wayland desktop: Debian's weston on its headless backend with XWayland,
# a session bus that activates nothing, and a runtime folder of its own. The global shortcut tests
# start Debian's xdg-desktop-portal on that bus with shortcut_desktop.py as the desktop's side. The program's window must go through XWayland,
# where xdotool sees it.
#
# usage: tests/wayland/run.sh BUILD_DIR
# BUILD_DIR holds a build with the page embedded (BUILD_DIR/src/quillmere, quillmere-cli).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build_dir=$(cd "${1:?usage: run.sh BUILD_DIR}" && pwd)

if [[ -z ${QUILL_WAYLAND_IN_SESSION:-} ]]; then
  export QUILL_WAYLAND_IN_SESSION=1
  exec dbus-run-session --config-file="$here/session-bus.conf" -- "$0" "$@"
fi

XDG_RUNTIME_DIR=$(mktemp -d /tmp/quill-wayland-XXXXXX)
chmod 700 "$XDG_RUNTIME_DIR"
export XDG_RUNTIME_DIR
export GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1
unset DISPLAY GDK_BACKEND
weston_log=$XDG_RUNTIME_DIR/weston.log

weston_pid=
cleanup() {
  [[ -n $weston_pid ]] && kill "$weston_pid" 2>/dev/null
  wait 2>/dev/null || true
  rm -rf "$XDG_RUNTIME_DIR"
}
trap cleanup EXIT

weston --backend=headless-backend.so --xwayland --socket=quill-wayland --idle-time=0 \
  --width=1280 --height=800 --log="$weston_log" &
weston_pid=$!
# weston picks the X display for XWayland itself and says which in its log.
display=
for _ in $(seq 100); do
  # Until weston has written its log there is nothing to read (sed would fail and end the script).
  if [[ -f $weston_log ]]; then
    display=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$weston_log" | head -n 1)
  fi
  [[ -n $display && -S $XDG_RUNTIME_DIR/quill-wayland ]] && break
  sleep 0.1
done
if [[ -z $display ]]; then
  echo "weston did not start XWayland:" >&2
  cat "$weston_log" >&2
  exit 1
fi
# The number is weston's own choice; it must also be weston that listens there, not another run's server.
# shellcheck source=SCRIPTDIR/../support/x_display.sh
source "$here/../support/x_display.sh"
if ! x_display_served_by "${display#:}" "$weston_pid"; then
  echo "display $display is not served by the weston started here (process $weston_pid)" >&2
  exit 1
fi
export WAYLAND_DISPLAY=quill-wayland DISPLAY=$display
# XWayland itself starts on the first X client.
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

export QUILL_PROGRAM="$build_dir/src/quillmere"
export QUILL_CLI="$build_dir/src/quillmere-cli"
export QUILL_SCREENSHOT_DIR="$build_dir/wayland-screenshots"
rm -rf "$QUILL_SCREENSHOT_DIR"
mkdir -p "$QUILL_SCREENSHOT_DIR"
python3 -m unittest discover -s "$here" -p 'test_*.py' -v
