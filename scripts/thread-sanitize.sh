#!/usr/bin/env bash
# The thread-sanitizer build of the recitation layer, where the window
# thread, the sound server's thread and the loader meet: configures a tree
# of its own (build-tsan/) with clang and ThreadSanitizer, builds only the
# tests labelled "recitation" and what they need (the target
# recitation_tests), and runs those tests under CTest (ctest -L recitation)
# with one private sound server as their default output
# (scripts/sound-server.sh). The system's libraries are not built with
# ThreadSanitizer; what it reports of them falsely is dropped by
# scripts/tsan-suppressions.txt, each line with its reason. Any other
# report ends its test program at once and fails the script.
#
#   MARVENDI_THREAD_SANITIZE_BUILD_DIR  the tree (default: build-tsan/ in the checkout)
#   MARVENDI_JOBS                       parallel build and test jobs (default: nproc)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bash "$here/scripts/setup.sh"
build="${MARVENDI_THREAD_SANITIZE_BUILD_DIR:-$here/build-tsan}"
jobs="${MARVENDI_JOBS:-$(nproc)}"

suppressions="$here/scripts/tsan-suppressions.txt"
# halt_on_error: a test program ends without taking itself apart, so
# without the runtime's summary and the failed status it gives at a normal
# exit; the first report ends the program, failed, instead.
export TSAN_OPTIONS="suppressions=$suppressions:halt_on_error=1:second_deadlock_stack=1"
if command -v llvm-symbolizer >/dev/null 2>&1; then
  TSAN_OPTIONS="$TSAN_OPTIONS:external_symbolizer_path=$(command -v llvm-symbolizer)"
fi
export QT_QPA_PLATFORM=offscreen

echo "== thread-sanitizer build in $build"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DMARVENDI_THREAD_SANITIZE=ON >/dev/null
started=$SECONDS
# The build runs the data builder, built here too, to write the tiny data
# folder that the tests read. It is not what this build checks, and its
# hand-overs between Qt's pooled threads (QtConcurrent) go through Qt's own
# locks, which ThreadSanitizer cannot see: its reports are left out.
TSAN_OPTIONS=report_bugs=0 cmake --build "$build" -j "$jobs" --target recitation_tests
echo "== thread-sanitizer build took $((SECONDS - started)) s"

echo "== the recitation layer's tests under ThreadSanitizer"
# shellcheck source=scripts/sound-server.sh
source "$here/scripts/sound-server.sh"
sound_server_start
# Half the cores, as for the sanitizer build: a test under ThreadSanitizer
# needs several times its usual time and memory.
status=0
(cd "$build" && ctest -L recitation --output-on-failure -j "$(( (jobs + 1) / 2 ))") || status=$?
sound_server_check "$build" || status=1
exit "$status"
