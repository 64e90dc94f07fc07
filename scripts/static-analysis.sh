#!/usr/bin/env bash
# clang-tidy over every Linux source file, each result kept while nothing it reads changes
# (scripts/clang-tidy-cached.py). The compile commands come from the tidy preset, a clang
# configuration of every Linux source with the desktop shell, batched as the builds batch them; it
# is configured here and never built. Each batch is checked as one unit (scripts/tidy-units.py), so
# the headers every source shares are parsed and matched once per batch rather than once per file;
# the one check that sees only a unit's main file then runs on the batched files it can concern.
#
# usage: scripts/static-analysis.sh [JOBS]
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${1:-$(nproc)}

cmake --preset tidy >/dev/null
units=build/tidy/units
scripts/tidy-units.py build/tidy "$units"
echo "clang-tidy: $(wc -l <"$units/units.txt") units holding $(git ls-files 'src/*.cpp' | grep -vc '/windows/') source files"
status=0
xargs -a "$units/units.txt" scripts/clang-tidy-cached.py -p "$units" -j "$jobs" || status=1
xargs -r -a "$units/main-file-only.txt" scripts/clang-tidy-cached.py -p "$units" -j "$jobs" \
  --checks="$(<"$units/main-file-only-checks.txt")" \
  || status=1
exit "$status"
