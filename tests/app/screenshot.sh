#!/usr/bin/env bash
# Opens every window and dialog of the program on a 1600x1000 X server with a window manager
# (Xvfb and openbox) and writes one PNG of the screen for each into a folder (default:
# /tmp/purchase-screens), to check by eye that nothing is clipped, shrunk or off-screen.
#   tests/app/screenshot.sh [build-dir] [out-folder]
# Not part of the test run.
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD_DIR=${1:-build-test}
OUT=${2:-/tmp/purchase-screens}
for tool in xvfb-run openbox; do
  command -v "$tool" >/dev/null || { echo "screenshot.sh needs $tool (scripts/install-deps.sh)"; exit 1; }
done
if [ ! -f "$BUILD_DIR/CMakeCache.txt" ]; then
  ./scripts/build.sh test >/dev/null
fi
cmake --build "$BUILD_DIR" --target shell_screenshot qr_templates -j2 >/dev/null
rm -rf "$OUT"
mkdir -p "$OUT"
OUT=$(cd "$OUT" && pwd)
cd "$BUILD_DIR/bin"
export LANG=C.UTF-8 QT_QPA_PLATFORM=xcb
xvfb-run -a -s "-screen 0 1600x1000x24" bash -c '
  openbox >/dev/null 2>&1 &
  sleep 1
  ./shell_screenshot "$0"
' "$OUT"
