#!/bin/sh
# Installs the packages, builds, and runs every test: the main build, the
# thread-sanitizer build of the concurrency tests and a short run of each fuzzer.
set -eu
cd "$(dirname "$0")/.."
root=$(pwd)
t0=$(date +%s)
[ "${QV_SKIP_DEPS:-0}" = 1 ] || scripts/deps.sh
t1=$(date +%s)
# The compiler cache's hits and misses (all builds below share it, and so do
# clones in other folders: see CMakeLists.txt).
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/qvms-ccache}"
cache_counts() {
  ccache --print-stats 2>/dev/null |
    awk '$1 == "direct_cache_hit" || $1 == "preprocessed_cache_hit" { h += $2 } $1 == "cache_miss" { m += $2 }
         END { print h + 0, m + 0 }'
}
cache_before=$(cache_counts)

scripts/build.sh build
t2=$(date +%s)
# Tests that open windows need a display; Xvfb gives one everywhere.
status=0
xvfb-run -a -s "-screen 0 1920x1080x24" \
  ctest --test-dir build --output-on-failure -j "$(nproc)" --timeout 300 >build/ctest.log 2>&1 || status=1
tail -n 40 build/ctest.log | grep -v '^$' | sed -n '/tests passed\|Errors while\|The following tests/,$p'
scripts/failed_output.sh build/ctest.log
t3=$(date +%s)

# Concurrency tests again under TSan: the SDKs', and those of the Qt side
# that are labelled so (device objects); Qt's own libraries are not
# instrumented, the events' hand-over is annotated instead.
scripts/build.sh build-tsan -DQV_SDK_ONLY=OFF -DQV_BUILD_BENCH=OFF -DQV_SANITIZE=thread \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_FIXTURE_DIR="$root/build/fixtures"
t3b=$(date +%s)
# setarch -R: TSan of GCC 12 cannot map its shadow with the kernel's full ASLR entropy.
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" setarch "$(uname -m)" -R \
  ctest --test-dir build-tsan -L tsan --output-on-failure -j "$(nproc)" --timeout 300 >build-tsan/ctest.log 2>&1 || status=1
echo "TSan: $(grep 'tests passed' build-tsan/ctest.log || echo 'FAILED')"
grep -A30 'The following tests FAILED' build-tsan/ctest.log || true
scripts/failed_output.sh build-tsan/ctest.log
t4=$(date +%s)

# Fuzzers: clang + libFuzzer, each for a short fixed time after replaying its corpus.
CC=clang CXX=clang++ scripts/build.sh build-fuzz -DQV_SDK_ONLY=ON -DQV_BUILD_BENCH=OFF -DQV_FUZZ=ON \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo
t4b=$(date +%s)
scripts/fuzz.sh build-fuzz "${QV_FUZZ_SECONDS:-10}" || status=1
t5=$(date +%s)

echo "times (s): packages $((t1-t0)), build $((t2-t1)), tests $((t3-t2)), tsan build $((t3b-t3)), tsan tests $((t4-t3b)), fuzz build $((t4b-t4)), fuzz run $((t5-t4b)), total $((t5-t0))"
set -- $cache_before
cache_after=$(cache_counts)
echo "ccache: $(( ${cache_after% *} - $1 )) hits, $(( ${cache_after#* } - $2 )) misses in this run's builds"
# The closing line of the main test run.
grep -E 'tests passed|tests failed' build/ctest.log | tail -n 1
exit $status
