#!/usr/bin/env bash
# The reliability suite against one build folder (default build/debug): kill -9 rounds (the desktop
# program's among them, on an X display of its own), concurrent CLI processes, damaged files, hostile
# names, deep JSON, slow bridge clients. A few minutes.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/debug}

# The desktop program needs a session bus for its tray; the suite runs inside one of its own.
if [[ -z ${QUILL_RELIABILITY_IN_SESSION:-} ]]; then
  export QUILL_RELIABILITY_IN_SESSION=1
  exec dbus-run-session -- "$0" "$@"
fi

targets=(quillmere-cli quillmere-test-bridge)
# The desktop program is built only with the page embedded.
if grep -q '^build quillmere:' "$build/build.ninja" 2>/dev/null; then targets+=(quillmere); fi
cmake --build "$build" --target "${targets[@]}" -j "$(nproc)" >/dev/null

export GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1
# A runtime folder of its own keeps the program's single-instance endpoint clear of any other launcher.
XDG_RUNTIME_DIR=$(mktemp -d /tmp/quill-reliability-runtime-XXXXXX)
export XDG_RUNTIME_DIR
xvfb_pid=
cleanup() {
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$XDG_RUNTIME_DIR"
}
trap cleanup EXIT
# shellcheck source=SCRIPTDIR/../support/x_display.sh
source tests/support/x_display.sh
start_private_xvfb 1280x800x24 || exit 1

python3 tests/reliability/run.py --build-dir "$build" "${@:2}"
