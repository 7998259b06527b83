#!/usr/bin/env bash
# Builds the Debian package as CI does, from the scripts alone: installs what the build and the
# packaging need, builds, makes build/package/purchase_<version>_<arch>.deb with cpack and checks
# it (scripts/check-package.sh: unpacked with dpkg -x, lintian).
#   install it:  sudo apt-get install ./build/package/purchase_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/build.sh
BUILD_DIR=${BUILD_DIR:-build}
./scripts/check-package.sh "$BUILD_DIR" "$BUILD_DIR/package"
ls -l "$BUILD_DIR"/package/purchase_*.deb
