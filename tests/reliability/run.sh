#!/usr/bin/env bash
# The reliability suite against one build folder (default build/debug): kill -9 rounds, concurrent
# CLI processes, damaged files, hostile names, deep JSON, slow bridge clients. A few minutes.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/debug}
cmake --build "$build" --target quillmere-cli quillmere-test-bridge -j "$(nproc)" >/dev/null
exec python3 tests/reliability/run.py --build-dir "$build" "${@:2}"
