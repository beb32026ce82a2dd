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

# While a test run mostly waits (on devices, players and timers), the next
# build takes the processor time it leaves: it starts at idle priority
# (SCHED_IDLE), and once the tests are done it is raised to normal priority
# and waited for. Raising a priority needs root; elsewhere, or with
# QV_OVERLAP=0, the builds run after the tests.
overlap=0
if [ "${QV_OVERLAP:-1}" = 1 ] && [ "$(id -u)" -eq 0 ] && chrt --idle 0 true 2>/dev/null; then
  overlap=1
fi
# start_build <log> <command...>: in the background at idle priority, or
# (without overlap) at once in the foreground; bg_secs is what it took there.
start_build() {
  bg_log=$1; shift
  bg_secs=0
  bg_status=0
  if [ $overlap = 1 ]; then
    chrt --idle 0 "$@" >"$bg_log" 2>&1 &
    bg_pid=$!
  else
    bg_t=$(date +%s)
    "$@" >"$bg_log" 2>&1 || bg_status=$?
    bg_secs=$(( $(date +%s) - bg_t ))
  fi
}
# The processes of the tree under a process (itself included), each with
# its scheduling class.
tree_of() {
  ps -e -o pid=,ppid=,cls= | awk -v root="$1" '
    { parent[$1] = $2; cls[$1] = $3 }
    END {
      for (p in parent) {
        q = p
        while (q != "" && q != root && q > 1) q = parent[q]
        if (q == root) print p, cls[p]
      }
    }'
}
# The processes of the tree under a process that still run at idle priority.
idle_in_tree() { tree_of "$1" | awk '$2 == "IDL" { print $1 }'; }
# A background build still running when ./test ends early (a failure,
# Ctrl-C) ends with it: a next run would build the same folder beside it.
bg_pid=""
stop_build() {
  [ -n "$bg_pid" ] || return 0
  kill $(tree_of "$bg_pid" | awk '{ print $1 }') 2>/dev/null || true
}
trap stop_build EXIT
trap 'exit 130' INT TERM
# finish_build: the build started last, raised to normal priority, to its end.
finish_build() {
  if [ $overlap = 1 ]; then
    # Until none is left at idle priority: a compile started while its
    # parent was being raised would inherit it, and on a busy machine an
    # idle process gets next to no time at all.
    pass=0
    while [ $pass -lt 100 ]; do
      idle=$(idle_in_tree "$bg_pid")
      [ -n "$idle" ] || break
      for p in $idle; do chrt -a -o -p 0 "$p" 2>/dev/null || true; done
      pass=$((pass + 1))
    done
    wait "$bg_pid" || bg_status=$?
    bg_pid=""
  fi
  grep -v '^\[[0-9]*/[0-9]*\] ' "$bg_log" | tail -n 60 || true
  if [ "$bg_status" -ne 0 ]; then
    echo "build FAILED ($bg_log)"
    exit 1
  fi
}

# The thread-sanitizer build of the concurrency tests: the SDKs', and those
# of the Qt side that are labelled so (device objects); Qt's own libraries
# are not instrumented, the events' hand-over is annotated instead.
mkdir -p build-tsan
start_build build-tsan/build.log scripts/build.sh build-tsan -DQV_SDK_ONLY=OFF -DQV_BUILD_BENCH=OFF -DQV_SANITIZE=thread \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_FIXTURE_DIR="$root/build/fixtures"

# Tests that open windows need a display; Xvfb gives one everywhere.
status=0
xvfb-run -a -s "-screen 0 1920x1080x24" \
  ctest --test-dir build --output-on-failure -j "$(nproc)" --timeout 300 >build/ctest.log 2>&1 || status=1
tail -n 40 build/ctest.log | grep -v '^$' | sed -n '/tests passed\|Errors while\|The following tests/,$p'
scripts/failed_output.sh build/ctest.log
# The first command of the README: ./run without a display runs its first
# start on a virtual display of its own, bounded in time.
run_t=$(date +%s)
if env -u DISPLAY QV_SKIP_DEPS=1 timeout 600 ./run >build/run.log 2>&1; then
  echo "./run without a display: passed in $(( $(date +%s) - run_t )) s (build/artifacts/run/)"
else
  echo "./run without a display FAILED (build/run.log):"
  tail -n 20 build/run.log
  status=1
fi
t3=$(date +%s)
tsan_before=$bg_secs
finish_build
t3b=$(date +%s)
# Fuzzers: clang + libFuzzer, built beside the TSan tests.
mkdir -p build-fuzz
start_build build-fuzz/build.log env CC=clang CXX=clang++ scripts/build.sh build-fuzz -DQV_SDK_ONLY=ON -DQV_BUILD_BENCH=OFF -DQV_FUZZ=ON \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo
# setarch -R: TSan of GCC 12 cannot map its shadow with the kernel's full ASLR entropy.
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" setarch "$(uname -m)" -R \
  ctest --test-dir build-tsan -L tsan --output-on-failure -j "$(nproc)" --timeout 300 >build-tsan/ctest.log 2>&1 || status=1
echo "TSan: $(grep 'tests passed' build-tsan/ctest.log || echo 'FAILED')"
grep -A30 'The following tests FAILED' build-tsan/ctest.log || true
scripts/failed_output.sh build-tsan/ctest.log
t4=$(date +%s)
fuzz_before=$bg_secs
finish_build
t4b=$(date +%s)
# Each fuzzer runs for a short fixed time after replaying its corpus, the
# whole set for about three minutes at most (scripts/soak.sh runs it in full).
scripts/fuzz.sh build-fuzz "${QV_FUZZ_SECONDS:-10}" "${QV_FUZZ_STAGE_SECONDS:-180}" || status=1
t5=$(date +%s)

# A build beside a test run counts only for the time it took after the tests.
echo "times (s): packages $((t1-t0)), build $((t2-t1)), tests $((t3-t2-tsan_before)), tsan build $((t3b-t3+tsan_before)), tsan tests $((t4-t3b-fuzz_before)), fuzz build $((t4b-t4+fuzz_before)), fuzz run $((t5-t4b)), total $((t5-t0))"
set -- $cache_before
cache_after=$(cache_counts)
echo "ccache: $(( ${cache_after% *} - $1 )) hits, $(( ${cache_after#* } - $2 )) misses in this run's builds"
# Where the test stages' time went.
echo "slowest tests (main):"
scripts/slowest_tests.sh build/ctest.log 10
echo "slowest tests (tsan):"
scripts/slowest_tests.sh build-tsan/ctest.log 10
# The closing line of the main test run.
grep -E 'tests passed|tests failed' build/ctest.log | tail -n 1
exit $status
