#!/usr/bin/env bash
# The page inside the real quillmere.exe: the packed program under Wine with the stand-in WebView2
# runtime (tests/webview2_standin) beside it, its web views shown as pages of Debian's Chromium
# driven by Playwright (ui/e2e-exe). Run after the windows-release build (scripts/test.sh does).
#
# QUILL_WINDOWS_BUILD_DIR  the build folder (default build/windows-release); Wine's state goes to
#                          its "wine-exe" folder.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=$(realpath -m "${QUILL_WINDOWS_BUILD_DIR:-build/windows-release}")
step() { printf '\n=== %s ===\n' "$*"; }

step "quillmere.exe, the stand-in runtime and the launch marker"
cmake --build "$build_dir" --target quillmere_package webview2_standin quillmere-launch-marker -j 2

step "page: browser tests through quillmere.exe under Wine"
export QUILL_WINE_STATE="$build_dir/wine-exe"
# A server left running by an interrupted run would refuse to start again.
cmake/wine/wine-server.sh "$QUILL_WINE_STATE" stop
cmake/wine/wine-server.sh "$QUILL_WINE_STATE" start
trap 'cmake/wine/wine-server.sh "$QUILL_WINE_STATE" stop' EXIT

export QUILL_WINE_RUN="$PWD/cmake/wine/wine-run.sh"
export QUILL_EXE_ZIP="$build_dir/quillmere-windows-x64.zip"
export QUILL_WEBVIEW2_STANDIN="$build_dir/webview2-standin/WebView2Loader.dll"
export QUILL_LAUNCH_MARKER="$build_dir/bin/quillmere-launch-marker.exe"
# The page's own suite (ui/e2e) runs here too, its pages the program's web views.
export QUILL_PAGE_HOST=exe
export QUILL_SCREENSHOT_DIR="$build_dir/screenshots-exe"
rm -rf "$QUILL_SCREENSHOT_DIR"
(cd ui && npx playwright test -c playwright.exe.config.ts "$@")
