#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test: the unit and integration suites
# (plain, AddressSanitizer + UndefinedBehaviorSanitizer, ThreadSanitizer), the fuzz targets for a
# short run each, the formatting and static checks, the page's unit and browser tests, and the
# benchmarks, whose figures are printed and never fail the run.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh
jobs=$(nproc)

# Every build goes through the compiler cache: a fresh machine fills it, a later run on the same
# machine (from any clone) takes unchanged objects from it.
export CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=1
export CMAKE_CXX_COMPILER_LAUNCHER=ccache CMAKE_C_COMPILER_LAUNCHER=ccache

step() { printf '\n=== %s (%d s into the run) ===\n' "$*" "$SECONDS"; }

step "format check"
git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror

step "layers"
./scripts/check-layers.sh

# The ThreadSanitizer preset ignores what GLib and GIO touch through intercepted calls
# (ignore_noninstrumented_modules): those libraries are not built for the sanitizer, so their own
# locking is invisible to it and their worker threads' reads look like races; our code is still
# checked, including the locks and thread starts it reaches through them.
for preset in debug asan tsan; do
  step "build and test: $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
  if [[ $preset == debug ]]; then
    # Kill -9 rounds, concurrent processes, damaged files and hostile names against the real tools
    # (a few minutes).
    step "reliability"
    tests/reliability/run.sh build/debug
  fi
done

# The portable back end and the Windows backend, cross-built with MinGW-w64 against SQLite from
# NuGet (fetched when missing); CTest runs their tests under Wine with an X server of their own.
step "build and test: windows (MinGW-w64, run under Wine)"
./scripts/fetch-windows-deps.sh
# quillmere.exe carries the built page. The page scripts called below skip installing and building
# it again (QUILL_PAGE_READY): nothing changes it in between.
(cd ui && npm ci --no-audit --no-fund >/dev/null && npx vite build >/dev/null)
export QUILL_PAGE_READY=1
# One Windows build, the optimised one that the package is made from: the Wine suites test what ships.
cmake --preset windows-release >/dev/null
cmake --build --preset windows-release -j "$jobs"
ctest --preset windows-release

step "page: browser tests against the Windows test bridge (Win32 backend under Wine)"
QUILL_WINDOWS_BUILD_DIR=build/windows-release ./scripts/test-ui-windows.sh

step "static analysis"
# clang 16 reads libstdc++'s <expected>; the fuzz configuration is the clang build of every source.
cmake --preset fuzz >/dev/null
# The desktop program's own files are built only with the page embedded; they are checked with the
# system tests below, against that build.
desktop_sources='^src/shell/'
git ls-files 'src/*.cpp' | grep -v '/windows/' | grep -Ev "$desktop_sources" \
  | xargs -P "$jobs" -n 4 clang-tidy-16 -p build/fuzz --quiet

step "fuzz"
cmake --build --preset fuzz -j "$jobs"
for fuzzer in build/fuzz/fuzz/*_fuzz; do
  name=$(basename "$fuzzer")
  corpus="build/fuzz/corpus/$name"
  mkdir -p "$corpus"
  seeds="fuzz/seeds/$name"
  [[ -d $seeds ]] || seeds=""
  # The argument reader must meet texts deep enough to overflow a recursive parser.
  max_len=()
  [[ $name == command_args_fuzz ]] && max_len=(-max_len=262144)
  echo "fuzzing $name"
  "$fuzzer" -max_total_time="${QUILL_FUZZ_SECONDS:-30}" -print_final_stats=1 "${max_len[@]}" "$corpus" $seeds 2>&1 \
    | tail -n 12
done

step "page"
./scripts/test-ui.sh

# The page step configured build/ui with the page embedded: the desktop program builds there.
step "desktop program: static analysis and system tests"
cmake --build build/ui --target quillmere quillmere-cli -j "$jobs"
# That build was configured for g++: give clang its spelling of the standard and of libstdc++'s gate.
git ls-files 'src/*.cpp' | grep -E '^src/shell/linux/' | xargs -P "$jobs" -n 4 clang-tidy-16 -p build/ui --quiet \
  --extra-arg=-std=c++2b --extra-arg=-U__cpp_concepts --extra-arg=-D__cpp_concepts=202002L \
  --extra-arg=-Wno-unknown-warning-option
tests/system/run.sh build/ui
echo "screenshots: $PWD/build/ui/system-screenshots"

step "desktop program: installed from its Debian package, and on a Wayland desktop"
tests/install/run.sh build/ui
tests/wayland/run.sh build/ui

step "benchmarks (reported, not gated)"
cmake --preset bench >/dev/null
cmake --build --preset bench -j "$jobs"
for benchmark in build/bench/bench/*_bench; do
  echo "running $(basename "$benchmark")"
  "$benchmark" 2>&1 | tail -n 12 || echo "$(basename "$benchmark") did not finish"
done

step "all tests passed"
