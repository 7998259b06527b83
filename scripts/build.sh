#!/usr/bin/env bash
# Configures and builds with Ninja (ccache and mold are used when installed).
#   scripts/build.sh [program]   the program, its tools, templates and help into ./build
#                                (optimised; no tests, no benchmarks): what run.sh starts
#   scripts/build.sh test        everything the tests need into ./build-test, without
#                                optimisation, and the benchmark and screenshot programs once
# BUILD_DIR overrides the folder, JOBS the parallel jobs.
set -euo pipefail
cd "$(dirname "$0")/.."
mode=${1:-program}
case $mode in
  program) dir=build; type=RelWithDebInfo; tests=OFF ;;
  test) dir=build-test; type=Debug; tests=ON ;;
  *) echo "usage: $0 [program|test]" >&2; exit 2 ;;
esac
BUILD_DIR=${BUILD_DIR:-$dir}
JOBS=${JOBS:-$(nproc)}
if [ -f "$BUILD_DIR/CMakeCache.txt" ] && ! grep -q '^CMAKE_GENERATOR:INTERNAL=Ninja' "$BUILD_DIR/CMakeCache.txt"; then
  rm -rf "$BUILD_DIR"   # an older Makefile build folder
fi
if [ ! -f "$BUILD_DIR/CMakeCache.txt" ]; then
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=$type -DPM_TESTS=$tests >/dev/null
fi
cmake --build "$BUILD_DIR" -j "$JOBS"
if [ "$mode" = test ]; then
  cmake --build "$BUILD_DIR" -j "$JOBS" --target bench
fi
