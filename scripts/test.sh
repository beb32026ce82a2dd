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

# Everything the tests run; the benchmarks, which no test runs, are built
# after the main tests (below).
scripts/build.sh build -- res/all src/all tools/all tests/all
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
# The background builds by name (tsan, fuzz, bench): <name>_pid, _log,
# _status and _secs, the time it took in the foreground (without overlap).
# start_build <name> <log> <command...>: in the background at idle priority,
# or (without overlap) at once in the foreground.
start_build() {
  b_name=$1; b_log=$2; shift 2
  eval "${b_name}_log=\$b_log ${b_name}_secs=0 ${b_name}_status=0 ${b_name}_pid="
  if [ $overlap = 1 ]; then
    chrt --idle 0 "$@" >"$b_log" 2>&1 &
    eval "${b_name}_pid=\$!"
  else
    b_started=$(date +%s)
    b_status=0
    "$@" >"$b_log" 2>&1 || b_status=$?
    eval "${b_name}_status=\$b_status ${b_name}_secs=\$(( \$(date +%s) - b_started ))"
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
tsan_pid="" fuzz_pid="" bench_pid=""
stop_builds() {
  for b_pid in $tsan_pid $fuzz_pid $bench_pid; do
    kill $(tree_of "$b_pid" | awk '{ print $1 }') 2>/dev/null || true
  done
}
trap stop_builds EXIT
trap 'exit 130' INT TERM
# finish_build <name>: that build, raised to normal priority, to its end.
finish_build() {
  b_name=$1
  eval "b_pid=\$${b_name}_pid b_log=\$${b_name}_log b_status=\$${b_name}_status"
  if [ -n "$b_pid" ]; then
    # Until none is left at idle priority: a compile started while its
    # parent was being raised would inherit it, and on a busy machine an
    # idle process gets next to no time at all.
    pass=0
    while [ $pass -lt 100 ]; do
      idle=$(idle_in_tree "$b_pid")
      [ -n "$idle" ] || break
      for p in $idle; do chrt -a -o -p 0 "$p" 2>/dev/null || true; done
      pass=$((pass + 1))
    done
    wait "$b_pid" || b_status=$?
    eval "${b_name}_pid="
  fi
  grep -v '^\[[0-9]*/[0-9]*\] ' "$b_log" | tail -n 60 || true
  if [ "$b_status" -ne 0 ]; then
    echo "build FAILED ($b_log)"
    exit 1
  fi
}

# The thread-sanitizer build of the concurrency tests: the SDKs', and those
# of the Qt side that are labelled so (device objects); Qt's own libraries
# are not instrumented, the events' hand-over is annotated instead.
mkdir -p build-tsan
start_build tsan build-tsan/build.log scripts/build.sh build-tsan -DQV_SDK_ONLY=OFF -DQV_BUILD_BENCH=OFF -DQV_SANITIZE=thread \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_FIXTURE_DIR="$root/build/fixtures"
# Fuzzers: clang + libFuzzer, built beside the TSan tree from the start.
# One build alone leaves processor time unused while it waits on its own
# configure and links; the second takes it, and is done before its stage.
mkdir -p build-fuzz
start_build fuzz build-fuzz/build.log env CC=clang CXX=clang++ scripts/build.sh build-fuzz -DQV_SDK_ONLY=ON -DQV_BUILD_BENCH=OFF -DQV_FUZZ=ON \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo

# Tests that open windows need a display; Xvfb gives one everywhere. The
# resource spec lets the journeys that mostly wait run beside each other and
# beside the other tests, more of them than there are cores (their shares
# of the processors: cmake/QvTargets.cmake).
status=0
xvfb-run -a -s "-screen 0 1920x1080x24" \
  ctest --test-dir build --output-on-failure $(scripts/ctest_resources.sh build) --timeout 300 >build/ctest.log 2>&1 || status=1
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
# The benchmarks of the main tree, which no test runs: beside the stages
# below, at idle priority, finished at the end (after ./run, whose build
# would otherwise share the folder with this one).
start_build bench build/bench-build.log scripts/build.sh build
bench_before=$bench_secs
finish_build tsan
t3b=$(date +%s)
# setarch -R: TSan of GCC 12 cannot map its shadow with the kernel's full ASLR entropy.
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" setarch "$(uname -m)" -R \
  ctest --test-dir build-tsan -L tsan --output-on-failure -j "$(nproc)" --timeout 300 >build-tsan/ctest.log 2>&1 || status=1
echo "TSan: $(grep 'tests passed' build-tsan/ctest.log || echo 'FAILED')"
grep -A30 'The following tests FAILED' build-tsan/ctest.log || true
scripts/failed_output.sh build-tsan/ctest.log
t4=$(date +%s)
finish_build fuzz
t4b=$(date +%s)
# Each fuzzer runs for a short fixed time after replaying its corpus, the
# whole set for about three minutes at most (scripts/soak.sh runs it in full).
scripts/fuzz.sh build-fuzz "${QV_FUZZ_SECONDS:-10}" "${QV_FUZZ_STAGE_SECONDS:-180}" || status=1
t5=$(date +%s)
finish_build bench
t6=$(date +%s)

# A build beside a test run counts only for the time it took after the
# tests (the fuzz build's: after the TSan tests; the benchmarks': after the
# fuzz run); without overlap, for the time it took in the foreground.
echo "times (s): packages $((t1-t0)), build $((t2-t1)), tests $((t3-t2-tsan_secs-fuzz_secs)), tsan build $((t3b-t3-bench_before+tsan_secs)), tsan tests $((t4-t3b)), fuzz build $((t4b-t4+fuzz_secs)), fuzz run $((t5-t4b)), benchmarks build $((t6-t5+bench_before)), total $((t6-t0))"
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
