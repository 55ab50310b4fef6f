#!/usr/bin/env bash
# Runs a command with the machine kept busy beside it, as the recitation
# benchmark's busy runs need: 3 busy loops per core (`while :; do :; done`)
# and a parallel build of this project, started afresh (--clean-first)
# each time it ends, in a build folder of its own. Not run by the tests.
#
#   bash bench/busy.sh [--loops N] [--build-dir DIR] [--no-build] -- COMMAND [ARGUMENTS...]
#
#   --loops N       busy loops (default 3 x nproc)
#   --build-dir DIR the busy build's folder (default build-busy beside build/;
#                   configured the first time)
#   --no-build      the busy loops alone
#
# The load average is printed before and after. Everything started here is
# stopped by its own process id (the build by the process group it was
# started in) when the command ends, however the script ends. The command's
# exit status is the script's.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cores="$(nproc)"
loops=$((3 * cores))
build_dir="$here/build-busy"
with_build=1
while [ $# -gt 0 ]; do
  case "$1" in
    --loops) loops="$2"; shift 2 ;;
    --build-dir) build_dir="$2"; shift 2 ;;
    --no-build) with_build=0; shift ;;
    --) shift; break ;;
    *) echo "usage: busy.sh [--loops N] [--build-dir DIR] [--no-build] -- COMMAND..." >&2; exit 2 ;;
  esac
done
[ $# -gt 0 ] || { echo "busy.sh: no command given" >&2; exit 2; }

loop_pids=()
build_pgid=""
stop_load() {
  for pid in "${loop_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  # The build runs in a session of its own, whose id is its leader's
  # process id: the whole build (make and its compilers) goes with it.
  [ -z "$build_pgid" ] || kill -- "-$build_pgid" 2>/dev/null || true
  wait 2>/dev/null || true
}
trap stop_load EXIT
trap 'exit 130' INT TERM

if [ "$with_build" = 1 ]; then
  if [ ! -f "$build_dir/CMakeCache.txt" ]; then
    echo "busy.sh: configuring the busy build in $build_dir" >&2
    cmake -S "$here" -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  fi
  # -k: a target that does not build does not end the work early; the
  # compiler cache is off, so that every round compiles.
  CCACHE_DISABLE=1 setsid bash -c 'while :; do cmake --build "$1" -j "$2" --clean-first -- -k >/dev/null 2>&1 || true; done' \
    busy-build "$build_dir" "$cores" &
  build_pgid=$!
fi
for _ in $(seq "$loops"); do
  bash -c 'while :; do :; done' &
  loop_pids+=("$!")
done
echo "busy.sh: $loops busy loops$([ "$with_build" = 1 ] && echo " and a parallel build (-j$cores) in $build_dir") beside: $*" >&2
sleep 5
echo "busy.sh: load average at the start: $(cut -d' ' -f1-3 /proc/loadavg)" >&2
status=0
"$@" || status=$?
echo "busy.sh: load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)" >&2
exit "$status"
