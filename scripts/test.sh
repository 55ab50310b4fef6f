#!/usr/bin/env bash
# Builds everything and runs every test (headless) under CTest.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bash "$here/scripts/build.sh"
build="${MARVENDI_BUILD_DIR:-$here/build}"
export QT_QPA_PLATFORM=offscreen
cd "$build" && ctest --output-on-failure -j "$(nproc)"
