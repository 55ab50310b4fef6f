#!/usr/bin/env bash
# Builds everything and then the full sample data folder (build/bin/Data1 and
# build/bin/Bismi.wav), which the reader needs beside its executables.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bash "$here/scripts/build.sh"
build="${MARVENDI_BUILD_DIR:-$here/build}"
# The target exists in every configured tree; it rebuilds only when its inputs change.
cmake --build "$build" --target sample_data_full
