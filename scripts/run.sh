#!/usr/bin/env bash
# Builds everything and the full sample data folder, then starts the reader on it.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bash "$here/scripts/full-data.sh"
build="${MARVENDI_BUILD_DIR:-$here/build}"
exec "$build/bin/Marvendi" "$@"
