#!/usr/bin/env bash
# Builds everything and runs every test (headless) under CTest, with one
# private sound server (a null sink) as every test's default output. After
# the suite, the server must still run and no test may have left a process
# or a temporary file behind (scripts/sound-server.sh).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bash "$here/scripts/build.sh"
build="${MARVENDI_BUILD_DIR:-$here/build}"
export QT_QPA_PLATFORM=offscreen
# shellcheck source=scripts/sound-server.sh
source "$here/scripts/sound-server.sh"
sound_server_start
status=0
(cd "$build" && ctest --output-on-failure -j "$(nproc)") || status=$?
sound_server_check "$build" || status=1
exit "$status"
