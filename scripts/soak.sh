#!/bin/bash
# Runs the main and the ThreadSanitizer test sets again and again on two
# cores, each beside a busy loop pinned on it, as a loaded CI machine runs
# them, and lists every test that failed at least once.
#
# Usage: scripts/soak.sh [rounds] [ctest options...]
#   rounds: at most this many rounds (default 10); the soak stops earlier once
#     QV_SOAK_CLEAN rounds in a row (default 3) had no failure.
#   ctest options (e.g. -R Sync): passed to both runs, to soak a part only.
# Environment: QV_SOAK_MAIN (build), QV_SOAK_TSAN (build-tsan; empty: main
# set only), QV_SOAK_CORES (0,1), QV_SOAK_NICE (10: loops and tests alike,
# so that they load each other as on CI while other work on the machine
# keeps its share), QV_SOAK_LOG (soak-logs), QV_SOAK_FUZZ (build-fuzz; empty:
# no fuzzing) and QV_SOAK_FUZZ_SECONDS (60): after the rounds, every fuzzer
# runs for that long, the full run that ./test shortens once the set grows.
# The builds must exist (./test, or scripts/build.sh as ./test calls it).
set -u
cd "$(dirname "$0")/.."
rounds=${1:-10}
[ $# -gt 0 ] && shift
main=${QV_SOAK_MAIN:-build}
tsan=${QV_SOAK_TSAN-build-tsan}
cores=${QV_SOAK_CORES:-0,1}
niceness=${QV_SOAK_NICE:-10}
clean_wanted=${QV_SOAK_CLEAN:-3}
logs=${QV_SOAK_LOG:-soak-logs}
mkdir -p "$logs"
tally="$logs/failures.txt"
: >"$tally"

[ -d "$main" ] || { echo "soak: no main build in $main" >&2; exit 2; }
[ -z "$tsan" ] || [ -d "$tsan" ] || { echo "soak: no TSan build in $tsan" >&2; exit 2; }

# One busy loop per core, niced as the tests are.
loops=()
IFS=, read -r -a core_list <<<"$cores"
for core in "${core_list[@]}"; do
  nice -n "$niceness" taskset -c "$core" sh -c 'while :; do :; done' &
  loops+=($!)
done
stop_loops() { for pid in "${loops[@]}"; do kill "$pid" 2>/dev/null; done; }
trap stop_loops EXIT
trap 'exit 130' INT TERM

# The names of the tests a CTest log lists as failed.
failed_tests() { sed -n '/The following tests FAILED/,$p' "$1" | sed -n 's/^[[:space:]]*[0-9]* - \(.*\) (.*)$/\1/p'; }

run_set() {  # name log ctest-args...
  local name=$1 log=$2; shift 2
  local t0; t0=$(date +%s)
  nice -n "$niceness" taskset -c "$cores" "$@" >"$log" 2>&1
  local status=$? n
  n=$(failed_tests "$log" | wc -l)
  # A run that failed without naming a test (a crash of ctest itself, a
  # build missing) counts as a failure of the whole set.
  if [ "$status" -ne 0 ] && [ "$n" -eq 0 ]; then echo "$name: (the run itself, exit $status)" >>"$tally"; n=1; fi
  failed_tests "$log" | sed "s/^/$name: /" >>"$tally"
  echo "$name $n failed in $(( $(date +%s) - t0 )) s"
  return "$n"
}

clean=0
round=0
while [ "$round" -lt "$rounds" ] && [ "$clean" -lt "$clean_wanted" ]; do
  round=$((round + 1))
  line="round $round:"
  failures=0
  # nproc inside the pinned run counts the two cores, as ./test's does, and
  # so does the resource spec that ./test hands the main run.
  out=$(run_set main "$logs/main-$round.log" xvfb-run -a -s "-screen 0 1920x1080x24" \
        sh -c "ctest --test-dir '$main' --output-on-failure \$(scripts/ctest_resources.sh '$main') --timeout 300 $*")
  failures=$((failures + $?))
  line="$line $out"
  if [ -n "$tsan" ]; then
    out=$(TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" run_set tsan "$logs/tsan-$round.log" \
          setarch "$(uname -m)" -R sh -c "ctest --test-dir '$tsan' -L tsan --output-on-failure -j \$(nproc) --timeout 300 $*")
    failures=$((failures + $?))
    line="$line; $out"
  fi
  echo "$line"
  if [ "$failures" -eq 0 ]; then clean=$((clean + 1)); else clean=0; fi
done

fuzz=${QV_SOAK_FUZZ-build-fuzz}
fuzz_status=0
if [ -n "$fuzz" ] && [ -f "$fuzz/fuzzers.txt" ]; then
  t0=$(date +%s)
  nice -n "$niceness" taskset -c "$cores" scripts/fuzz.sh "$fuzz" "${QV_SOAK_FUZZ_SECONDS:-60}" >"$logs/fuzz.log" 2>&1 || fuzz_status=1
  grep -o '^fuzz: [^ ]* FAILED' "$logs/fuzz.log" | sed 's/^fuzz: \(.*\) FAILED/fuzz: \1/' >>"$tally"
  echo "fuzz: $(grep -c '^fuzz: .* ok' "$logs/fuzz.log") ok, $(grep -c '^fuzz: .* FAILED' "$logs/fuzz.log") failed in $(( $(date +%s) - t0 )) s ($logs/fuzz.log)"
fi

echo "soak: $round rounds on cores $cores beside busy loops, the last $clean clean in a row"
if [ -s "$tally" ]; then
  echo "tests that failed at least once (failures of $round rounds):"
  sort "$tally" | uniq -c | sort -rn
  [ "$clean" -ge "$clean_wanted" ] && [ "$fuzz_status" -eq 0 ] || exit 1
else
  echo "no test failed"
fi
exit 0
