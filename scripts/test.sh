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

# Each step's time, and the run's, printed at the end whether it passes or not.
step_names=()
step_starts=()
step() {
  printf '\n=== %s (%d s into the run) ===\n' "$*" "$SECONDS"
  step_names+=("$*")
  step_starts+=("$SECONDS")
}
# Steps that run beside others: each in a session of its own (so that a failure elsewhere ends all
# of it), its output kept in a log and shown when it is awaited. `--nice N` lowers its priority: a new
# session is also a scheduling group of its own where the kernel groups by session (autogroup), and a
# group competes as a whole with the builds whatever the nice value of its processes, so the group's
# own value is set too.
declare -A background_pids background_logs
in_background() {
  local name=$1 niceness=0
  shift
  if [[ $1 == --nice ]]; then
    niceness=$2
    shift 2
  fi
  background_logs[$name]=$(mktemp "/tmp/quill-$name-XXXXXX.log")
  # shellcheck disable=SC2016 # expanded by the inner shell
  setsid nice -n "$niceness" bash -c 'echo "$0" >/proc/self/autogroup 2>/dev/null || true; exec "$@"' \
    "$niceness" "$@" >"${background_logs[$name]}" 2>&1 &
  background_pids[$name]=$!
}
await() {
  local name=$1 status=0
  wait "${background_pids[$name]}" || status=$?
  unset "background_pids[$name]"
  cat "${background_logs[$name]}"
  rm -f "${background_logs[$name]}"
  if ((status != 0)); then
    echo "$name failed (status $status)" >&2
    exit "$status"
  fi
}
report_times() {
  local status=$? i end pid
  for pid in "${background_pids[@]}"; do kill -- "-$pid" 2>/dev/null || true; done
  printf '\n=== time per step ===\n'
  for i in "${!step_names[@]}"; do
    end=${step_starts[i + 1]:-$SECONDS}
    printf '%6d s  %s\n' $((end - step_starts[i])) "${step_names[i]}"
  done
  if ((status == 0)); then
    printf '=== all tests passed in %d min %d s ===\n' $((SECONDS / 60)) $((SECONDS % 60))
  else
    printf '=== failed (status %d) after %d min %d s ===\n' "$status" $((SECONDS / 60)) $((SECONDS % 60))
  fi
}
trap report_times EXIT

step "format check"
git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror

step "layers"
./scripts/check-layers.sh

# The desktop program carries the built page, and the debug, asan, tsan and windows builds all build
# it; the page scripts called below skip installing and building it again (QUILL_PAGE_READY):
# nothing changes it in between.
step "page: build"
(cd ui && npm ci --no-audit --no-fund >/dev/null && npx vite build >/dev/null)
export QUILL_PAGE_READY=1

# Each build after the first starts at the lowest priority as soon as the one before it is done, so it
# takes what the previous build's tests leave idle (they spend much of their time waiting for
# programs, windows, Wine and Chromium) without slowing them; what is left of it is then awaited.
build_beside() {
  local preset=$1
  shift
  cmake --preset "$preset" >/dev/null
  in_background "build-$preset" --nice 19 cmake --build --preset "$preset" -j "$jobs" "$@"
}

step "build and test: debug"
cmake --preset debug >/dev/null
cmake --build --preset debug -j "$jobs"
# clang-tidy is the longest piece of work on one core that nothing waits for until the end. At the
# lowest priority it takes only what the builds and tests leave idle.
step "static analysis: started, at the lowest priority, beside the steps below"
in_background static-analysis --nice 19 scripts/static-analysis.sh "$jobs"
build_beside asan
step "test: debug"
ctest --preset debug -j "$jobs"
# Kill -9 rounds, concurrent processes, damaged files and hostile names against the real tools
# (a few minutes).
step "reliability"
tests/reliability/run.sh build/debug

step "build and test: asan"
await build-asan
build_beside tsan
ctest --preset asan -j "$jobs"

# The ThreadSanitizer preset ignores what GLib and GIO touch through intercepted calls
# (ignore_noninstrumented_modules): those libraries are not built for the sanitizer, so their own
# locking is invisible to it and their worker threads' reads look like races; our code is still
# checked, including the locks and thread starts it reaches through them.
step "build and test: tsan"
await build-tsan
# The portable back end and the Windows backend, cross-built with MinGW-w64 against SQLite from
# NuGet (fetched when missing). One Windows build, the optimised one that the package is made from:
# the Wine suites test what ships.
./scripts/fetch-windows-deps.sh
build_beside windows-release
ctest --preset tsan -j "$jobs"

# CTest runs the Windows tests under Wine with an X server of their own.
step "build and test: windows (MinGW-w64, run under Wine)"
await build-windows-release
build_beside fuzz --target fuzzers
ctest --preset windows-release

step "page: browser tests against the Windows test bridge (Win32 backend under Wine)"
QUILL_WINDOWS_BUILD_DIR=build/windows-release ./scripts/test-ui-windows.sh

step "page: browser tests inside the packed quillmere.exe (stand-in WebView2 runtime under Wine)"
QUILL_WINDOWS_BUILD_DIR=build/windows-release ./scripts/test-ui-exe.sh

step "fuzz, with the page's checks and browser tests beside it"
await build-fuzz
# Each fuzzer runs on one core for a fixed time; the page's checks take the other core meanwhile.
# Their output is shown once they finish, so the two do not interleave.
in_background page env QUILL_UI_BUILD_DIR=build/debug ./scripts/test-ui.sh
for fuzzer in build/fuzz/fuzz/*_fuzz; do
  name=$(basename "$fuzzer")
  corpus="build/fuzz/corpus/$name"
  mkdir -p "$corpus"
  seeds=()
  [[ -d fuzz/seeds/$name ]] && seeds=("fuzz/seeds/$name")
  # The argument reader must meet texts deep enough to overflow a recursive parser.
  max_len=()
  [[ $name == command_args_fuzz ]] && max_len=(-max_len=262144)
  echo "fuzzing $name"
  "$fuzzer" -max_total_time="${QUILL_FUZZ_SECONDS:-30}" -print_final_stats=1 "${max_len[@]}" "$corpus" "${seeds[@]}" 2>&1 \
    | tail -n 12
done
step "page: its checks and browser tests, run beside the fuzzers"
await page

build_beside bench --target benchmarks

step "desktop program: system tests"
tests/system/run.sh build/debug
echo "screenshots: $PWD/build/debug/system-screenshots"

step "desktop program: installed from its Debian package, and on a Wayland desktop"
tests/install/run.sh build/debug
tests/wayland/run.sh build/debug

step "static analysis: its results"
await static-analysis

step "benchmarks (reported, not gated)"
await build-bench
for benchmark in build/bench/bench/*_bench; do
  echo "running $(basename "$benchmark")"
  "$benchmark" 2>&1 | tail -n 12 || echo "$(basename "$benchmark") did not finish"
done
