#!/usr/bin/env bash
# clang-tidy over every Linux source file, each result kept while nothing the file reads changes
# (scripts/clang-tidy-cached.py). Needs the debug preset configured (the desktop shell's files are
# compiled only with the page embedded) and configures the fuzz preset, the clang build of the rest,
# when it is not configured yet.
#
# usage: scripts/static-analysis.sh [JOBS]
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${1:-$(nproc)}

# clang 16 reads libstdc++'s <expected>; the fuzz configuration is the clang build of every source.
[[ -f build/fuzz/compile_commands.json ]] || cmake --preset fuzz >/dev/null
desktop_sources='^src/shell/linux/'
git ls-files 'src/*.cpp' | grep -v '/windows/' | grep -Ev "$desktop_sources" \
  | xargs scripts/clang-tidy-cached.py -p build/fuzz -j "$jobs"
# The debug build was configured for g++: give clang its spelling of the standard and of
# libstdc++'s gate.
git ls-files 'src/*.cpp' | grep -E "$desktop_sources" \
  | xargs scripts/clang-tidy-cached.py -p build/debug -j "$jobs" \
    --extra-arg=-std=c++2b --extra-arg=-U__cpp_concepts --extra-arg=-D__cpp_concepts=202002L \
    --extra-arg=-Wno-unknown-warning-option
