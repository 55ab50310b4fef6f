#!/usr/bin/env bash
# The sanitizer build: configures a second tree (build-asan/) with clang,
# AddressSanitizer (LeakSanitizer on) and UndefinedBehaviorSanitizer, runs the
# whole suite there under CTest with one private sound server (a null sink,
# scripts/sound-server.sh) as every test's default output, then runs each
# fuzz target for a bounded time, seeded from the tiny data folder. Any
# finding fails the script.
#
#   MARVENDI_SANITIZE_BUILD_DIR  the tree (default: build-asan/ in the checkout)
#   MARVENDI_JOBS                parallel build, test and fuzz jobs (default: nproc)
#   MARVENDI_FUZZ_SECONDS        run time of each fuzz target (default 60; 0 skips them)
#   MARVENDI_SANITIZE_TESTS      a CTest -R pattern to run only some tests (default: all)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bash "$here/scripts/setup.sh"
build="${MARVENDI_SANITIZE_BUILD_DIR:-$here/build-asan}"
jobs="${MARVENDI_JOBS:-$(nproc)}"
fuzz_seconds="${MARVENDI_FUZZ_SECONDS:-60}"

# Leaks that belong to the system's libraries only; see the file. Each
# program with a leak dropped prints which lines dropped how much, and the
# run adds them up (suppressed_summary), so that a line that drops more than
# it should shows.
suppressions="$here/scripts/lsan-suppressions.txt"
export LSAN_OPTIONS="suppressions=$suppressions:print_suppressions=1"
suppressed_summary() {
  local what="$1"
  shift
  echo "== leaks dropped by $suppressions in $what:"
  awk '/^Suppressions used:/ { table = 1; programs++; next }
       table && /^-+$/ { table = 0; next }
       table && $1 ~ /^[0-9]+$/ && $2 ~ /^[0-9]+$/ { blocks[$3] += $1; bytes[$3] += $2 }
       END {
         for (line in blocks) printf "   %6d blocks %10d bytes  %s\n", blocks[line], bytes[line], line
         printf "   (in %d programs)\n", programs
       }' "$@" /dev/null
}
# intercept_tls_get_addr=0: clang 14's runtime takes a block of dynamic TLS
# that happens to start 16 bytes past a page for an old glibc's block with a
# header, and reads its bounds from the two words before it; the leak check
# at exit then scans a range that is not there and dies ("Tracer caught
# signal 11", LeakSanitizer's fatal error) after a test has passed. The
# programs that load Qt Multimedia's GStreamer and PulseAudio plugins, each
# with TLS of its own, meet it now and then. Leak checking stays on.
export ASAN_OPTIONS="detect_leaks=1:check_initialization_order=1:strict_init_order=1:intercept_tls_get_addr=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
if command -v llvm-symbolizer >/dev/null 2>&1; then
  ASAN_SYMBOLIZER_PATH="$(command -v llvm-symbolizer)"
  export ASAN_SYMBOLIZER_PATH
fi
export QT_QPA_PLATFORM=offscreen

echo "== sanitizer build in $build"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DMARVENDI_SANITIZE=ON >/dev/null
started=$SECONDS
cmake --build "$build" -j "$jobs"
echo "== sanitizer build took $((SECONDS - started)) s"

echo "== the suite under the sanitizers"
# shellcheck source=scripts/sound-server.sh
source "$here/scripts/sound-server.sh"
sound_server_start
# Half the cores: a test under the sanitizers needs several times its usual
# time and memory. Each test runs once: one that fails now and then is a
# fault to find, not to run again.
ctest_args=(--output-on-failure -j "$(( (jobs + 1) / 2 ))")
[ -n "${MARVENDI_SANITIZE_TESTS:-}" ] && ctest_args+=(-R "$MARVENDI_SANITIZE_TESTS")
suite_status=0
(cd "$build" && ctest "${ctest_args[@]}") || suite_status=$?
sound_server_check "$build" || suite_status=1
# The fuzz targets play nothing. The daemon and its listener are children of
# this shell, and the waits below would wait for them too, for ever.
sound_server_stop

suppressed_summary "the suite" "$build/Testing/Temporary/LastTest.log"
if [ "$fuzz_seconds" -le 0 ]; then
  echo "== fuzz targets skipped (MARVENDI_FUZZ_SECONDS=$fuzz_seconds)"
  exit "$suite_status"
fi
fuzz="$build/fuzz"
if [ ! -x "$fuzz/make_fuzz_seeds" ]; then
  echo "== no fuzz targets in $build (they need clang)"
  exit "$suite_status"
fi

echo "== fuzz targets, $fuzz_seconds s each, $jobs at a time"
started=$SECONDS
rm -rf "$fuzz/seeds" "$fuzz/runs"
mkdir -p "$fuzz/runs"
"$fuzz/make_fuzz_seeds" "$build/testdata" "$fuzz/seeds"
export MARVENDI_TEST_DATA="$build/testdata"

run_target() {
  local name="$1" out="$fuzz/runs/$1"
  mkdir -p "$out/corpus" "$fuzz/seeds/$name"
  local corpora=("$out/corpus" "$fuzz/seeds/$name")
  # Inputs that once found a fault are run again every time.
  [ -d "$here/tests/fuzz/regressions/$name" ] && corpora+=("$here/tests/fuzz/regressions/$name")
  set +e
  # libFuzzer stops itself after its time; a target that hangs at its exit
  # is stopped here and reported (status 124), so that the run always ends.
  timeout --kill-after=30 "$((fuzz_seconds * 2 + 120))" \
    "$fuzz/fuzz_$name" -max_total_time="$fuzz_seconds" -timeout=30 -rss_limit_mb=4096 \
    -print_final_stats=1 -artifact_prefix="$out/" "${corpora[@]}" >"$out/log" 2>&1
  echo $? >"$out/status"
}

targets=()
for binary in "$fuzz"/fuzz_*; do
  [ -x "$binary" ] && targets+=("${binary##*/fuzz_}")
done
# Only the targets are waited for, each by its own process id.
running=()
for name in "${targets[@]}"; do
  if [ "${#running[@]}" -ge "$jobs" ]; then
    wait -n "${running[@]}" || true
    still=()
    for pid in "${running[@]}"; do
      kill -0 "$pid" 2>/dev/null && still+=("$pid")
    done
    running=("${still[@]}")
  fi
  run_target "$name" &
  running+=($!)
done
for pid in "${running[@]}"; do
  wait "$pid" || true
done
echo "== fuzz targets took $((SECONDS - started)) s"

failed=0
for name in "${targets[@]}"; do
  status="$(cat "$fuzz/runs/$name/status" 2>/dev/null || echo missing)"
  runs="$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$fuzz/runs/$name/log" | grep -o '[0-9]*$' || true)"
  if [ "$status" = "0" ]; then
    echo "fuzz_$name: clean after ${runs:-?} runs"
  else
    failed=1
    echo "fuzz_$name: FAILED (status $status); the end of its log ($fuzz/runs/$name/log):"
    tail -n 40 "$fuzz/runs/$name/log"
    ls "$fuzz/runs/$name"/crash-* "$fuzz/runs/$name"/leak-* "$fuzz/runs/$name"/timeout-* 2>/dev/null || true
  fi
done
suppressed_summary "the fuzz targets" "$fuzz"/runs/*/log
# A failed suite fails the run too, once the fuzz targets have had their turn.
[ "$suite_status" -ne 0 ] && echo "== the suite under the sanitizers FAILED (see above)"
exit $((failed || suite_status))
