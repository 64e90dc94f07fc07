#!/usr/bin/env bash
# clang-tidy over every Linux source file, each result kept while nothing the file reads changes
# (scripts/clang-tidy-cached.py). The compile commands come from the tidy preset, a clang
# configuration of every Linux source, file by file (the other builds batch files into unity
# sources) and with the desktop shell; it is configured here and never built.
#
# usage: scripts/static-analysis.sh [JOBS]
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${1:-$(nproc)}

cmake --preset tidy >/dev/null
git ls-files 'src/*.cpp' | grep -v '/windows/' | xargs scripts/clang-tidy-cached.py -p build/tidy -j "$jobs"
