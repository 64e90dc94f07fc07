#!/usr/bin/env bash
# The desktop program's costs on a virtual desktop (see desktop_bench.py). Needs a build with the
# page embedded, as the debug preset makes it in build/debug. Its floor, the minimal page program,
# comes from the bench preset (build/bench). Not part of the tests.
#
# usage: bench/desktop_bench.sh [BUILD_DIR]   (default build/debug)
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build/debug}
cmake --build "$build_dir" --target quillmere quillmere-cli
[[ -f build/bench/build.ninja ]] || cmake --preset bench >/dev/null
cmake --build build/bench --target minimal_page
export QUILL_BASELINE_PROGRAM="$PWD/build/bench/bench/minimal_page"
exec tests/system/run.sh "$build_dir" "$PWD/bench/desktop_bench.py"
