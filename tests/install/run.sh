#!/usr/bin/env bash
# The installed program: builds the Debian package from BUILD_DIR (a build with the page embedded),
# unpacks it into a scratch root, installs the same build with `cmake --install` into another, and
# checks both; then runs the unpacked program on a virtual display with a session bus to see where
# it keeps its data and what its autostart entry starts.
#
# usage: tests/install/run.sh BUILD_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build_dir=$(cd "${1:?usage: run.sh BUILD_DIR}" && pwd)

if [[ -z ${QUILL_INSTALL_IN_SESSION:-} ]]; then
  cmake --build "$build_dir" --target quillmere quillmere-installed-files -j2 >/dev/null
  export QUILL_INSTALL_IN_SESSION=1
  exec dbus-run-session -- "$0" "$@"
fi

scratch=$(mktemp -d /tmp/quill-install-XXXXXX)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT

(cd "$build_dir" && cpack -G DEB -B "$scratch/package" >/dev/null)
DESTDIR="$scratch/destdir" cmake --install "$build_dir" --prefix /usr >/dev/null

export GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1
unset WAYLAND_DISPLAY
# shellcheck source=SCRIPTDIR/../support/x_display.sh
source "$here/../support/x_display.sh"
start_private_xvfb 1280x800x24 || exit 1
pids+=("$xvfb_pid")

export QUILL_SCRATCH=$scratch
QUILL_DEB=$(echo "$scratch"/package/*.deb)
export QUILL_DEB
export QUILL_DESTDIR=$scratch/destdir
python3 -m unittest discover -s "$here" -p 'test_*.py' -v
