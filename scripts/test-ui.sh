#!/usr/bin/env bash
# The page's checks: lint, format and type checks, the Vitest suite, then the Playwright suite in
# Debian's Chromium against the test bridge, which serves the page embedded by the build and the
# real command table. Needs what scripts/install-deps.sh installs (Node, npm, chromium,
# fonts-noto-cjk); installs nothing itself but the page's npm packages from the lockfile.
#
# QUILL_UI_BUILD_DIR  the CMake build folder for the bridge, one with the page embedded (default
#                     build/debug, the debug preset's); configured here when it does not exist yet.
#                     The suite's screenshots are written to its "screenshots" folder.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=${QUILL_UI_BUILD_DIR:-build/debug}
step() { printf '\n=== %s ===\n' "$*"; }

# QUILL_PAGE_READY: the caller has installed the packages and built the page already.
if [[ -z ${QUILL_PAGE_READY:-} ]]; then
  step "page: npm ci"
  (cd ui && npm ci --no-audit --no-fund)
fi

step "page: lint, format and type checks"
(cd ui && npx eslint . && npx prettier --check . && npx tsc --noEmit)

step "page: unit tests"
(cd ui && npx vitest run)

if [[ -z ${QUILL_PAGE_READY:-} ]]; then
  step "page: build"
  (cd ui && npx vite build)
fi

step "test bridge with the embedded page"
if [[ $build_dir == build/debug ]]; then
  [[ -f $build_dir/CMakeCache.txt ]] || cmake --preset debug >/dev/null
elif [[ ! -f $build_dir/CMakeCache.txt ]]; then
  cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUILL_BUILD_TESTS=OFF -DQUILL_EMBED_PAGE=ON >/dev/null
fi
# A folder configured before the page was embedded there would build a bridge without it.
if ! grep -q '^QUILL_EMBED_PAGE:BOOL=ON$' "$build_dir/CMakeCache.txt"; then
  cmake "$build_dir" -DQUILL_EMBED_PAGE=ON >/dev/null
fi
cmake --build "$build_dir" --target quillmere-test-bridge -j "$(nproc)"

step "page: browser tests"
rm -rf "$build_dir/screenshots"
export QUILL_BRIDGE="$PWD/$build_dir/src/test_bridge/quillmere-test-bridge"
export QUILL_SCREENSHOT_DIR="$PWD/$build_dir/screenshots"
(cd ui && npx playwright test)
echo "screenshots: $QUILL_SCREENSHOT_DIR"
