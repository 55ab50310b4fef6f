#!/usr/bin/env bash
# Builds everything and starts the reader on its data folder.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bash "$here/scripts/build.sh"
build="${MARVENDI_BUILD_DIR:-$here/build}"
# The full sample data folder is made once, beside the executables.
if cmake --build "$build" --target help 2>/dev/null | grep -q 'sample_data_full'; then
  cmake --build "$build" --target sample_data_full
fi
exec "$build/bin/Marvendi" "$@"
