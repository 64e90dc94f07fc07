#!/usr/bin/env bash
# The page's browser tests against the Windows test bridge: the Playwright suite in Debian's
# Chromium on Linux, the bridge cross-built with MinGW-w64 and running on the Win32 backend under
# Wine, so every command the page sends goes through the Windows backend. Run after the windows
# build (scripts/test.sh does); needs what scripts/install-deps.sh installs.
#
# QUILL_WINDOWS_BUILD_DIR  the windows preset's build folder (default build/windows); the suite's
#                          screenshots go to its "screenshots" folder, Wine's state to "wine-ui".
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=$(realpath -m "${QUILL_WINDOWS_BUILD_DIR:-build/windows}")
step() { printf '\n=== %s ===\n' "$*"; }

# QUILL_PAGE_READY: the caller has installed the packages and built the page already.
if [[ -z ${QUILL_PAGE_READY:-} ]]; then
  step "page: build"
  (cd ui && npm ci --no-audit --no-fund && npx vite build)
fi

step "Windows test bridge"
cmake --build "$build_dir" --target quillmere-test-bridge quillmere-launch-marker -j "$(nproc)"

step "page: browser tests against the Win32 backend under Wine"
# A Wine prefix and X server of this run's own, with the Wine server kept alive between the tests'
# bridges: each then starts in a fraction of a second.
export QUILL_WINE_STATE="$build_dir/wine-ui"
# A server left running by an interrupted run would refuse to start again.
cmake/wine/wine-server.sh "$QUILL_WINE_STATE" stop
cmake/wine/wine-server.sh "$QUILL_WINE_STATE" start
trap 'cmake/wine/wine-server.sh "$QUILL_WINE_STATE" stop' EXIT

export QUILL_BRIDGE_OS=windows
export QUILL_BRIDGE="$PWD/scripts/wine-test-bridge.sh"
export QUILL_WINDOWS_BRIDGE="$build_dir/bin/quillmere-test-bridge.exe"
export QUILL_LAUNCH_MARKER="$build_dir/bin/quillmere-launch-marker.exe"
export QUILL_PAGE_DIR="$PWD/ui/dist"
export QUILL_SCREENSHOT_DIR="$build_dir/screenshots"
rm -rf "$QUILL_SCREENSHOT_DIR"
(cd ui && npx playwright test "$@")
echo "screenshots: $QUILL_SCREENSHOT_DIR"
