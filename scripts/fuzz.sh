#!/usr/bin/env bash
# Runs every fuzz target for N seconds (default 60) on one core each, one after the other:
#   scripts/fuzz.sh [N] [target...]      targets: displayformat expression reporttemplate inifile
#                                        xlsx xls csv
#
# Builds the libFuzzer programs into ./build-fuzz (or $FUZZ_BUILD_DIR) with clang and
# AddressSanitizer/UndefinedBehaviorSanitizer (-DPM_FUZZ=ON). The normal build does not need
# clang, so scripts/install-deps.sh leaves it out: this script installs clang and its runtime
# libraries (Debian: clang libclang-rt-14-dev) itself when clang++ is missing.
#
# New interesting inputs collect in build-fuzz/corpus/<target>/ (fuzz/corpus/<target>/ holds the
# checked-in seeds and is only read). An input that crashes or trips a sanitizer is written to
# build-fuzz/artifacts/<target>/: fix the fault, then copy the input into
# fuzz/regressions/<target>/ so the replay test (tst_fuzzreplay, every build) keeps it fixed.
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_PER_TARGET=${1:-60}
shift || true
TARGETS=("$@")
if [ ${#TARGETS[@]} -eq 0 ]; then
  TARGETS=(displayformat expression reporttemplate inifile xlsx xls csv)
fi
BUILD_DIR=${FUZZ_BUILD_DIR:-build-fuzz}
JOBS=${JOBS:-2}

if ! command -v clang++ >/dev/null || ! ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1; then
  echo "Installing clang and its sanitizer runtimes..."
  SUDO=$([ "$(id -u)" -eq 0 ] && echo "" || echo sudo)
  $SUDO apt-get update -qq
  $SUDO apt-get install -y clang libclang-rt-14-dev
fi

if [ ! -f "$BUILD_DIR/CMakeCache.txt" ]; then
  launcher=()
  if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  fi
  CC=clang CXX=clang++ cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPM_FUZZ=ON -DPM_PCH=OFF "${launcher[@]}" >/dev/null
fi
cmake --build "$BUILD_DIR" -j "$JOBS" --target fuzzers

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export QT_QPA_PLATFORM=offscreen
status=0
for t in "${TARGETS[@]}"; do
  work="$BUILD_DIR/corpus/$t"
  artifacts="$BUILD_DIR/artifacts/$t"
  mkdir -p "$work" "$artifacts"
  echo "== $t: ${SECONDS_PER_TARGET}s"
  if ! "$BUILD_DIR/bin/fuzz_$t" -max_total_time="$SECONDS_PER_TARGET" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$artifacts/" "$work" "fuzz/corpus/$t"; then
    status=1
    echo "!! $t stopped on an input: see $artifacts/"
  fi
done
exit $status
