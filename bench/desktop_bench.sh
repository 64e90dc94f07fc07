#!/usr/bin/env bash
# The desktop program's costs on a virtual desktop (see desktop_bench.py). Needs a build with the
# page embedded, as scripts/test-ui.sh makes it in build/ui. Not part of the tests.
#
# usage: bench/desktop_bench.sh [BUILD_DIR]   (default build/ui)
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build/ui}
cmake --build "$build_dir" --target quillmere quillmere-cli
exec tests/system/run.sh "$build_dir" "$PWD/bench/desktop_bench.py"
