#!/usr/bin/env bash
# Builds everything and runs every test (headless) under CTest, with one
# private sound server (a null sink) as every test's default output.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bash "$here/scripts/build.sh"
build="${MARVENDI_BUILD_DIR:-$here/build}"
export QT_QPA_PLATFORM=offscreen
# shellcheck source=scripts/sound-server.sh
source "$here/scripts/sound-server.sh"
sound_server_start
cd "$build" && ctest --output-on-failure -j "$(nproc)"
