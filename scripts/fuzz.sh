#!/bin/bash
# Runs every libFuzzer target of a QV_FUZZ build for a fixed time, after
# replaying its corpus; as many at once as there are cores.
# Usage: scripts/fuzz.sh <build-dir> <seconds> [stage seconds]
# With a stage time, each fuzzer runs for less than <seconds> where the
# whole set would take longer than that (never under 3 s), so that the stage
# keeps its length as fuzzers are added; scripts/soak.sh runs them in full.
set -u
dir=$1; secs=$2; stage=${3:-0}
list="$dir/fuzzers.txt"
[ -f "$list" ] || { echo "fuzz: no fuzzers"; exit 0; }
jobs_max=$(nproc)
count=$(grep -c . "$list")
if [ "$stage" -gt 0 ] && [ "$count" -gt 0 ] && [ $(( (count + jobs_max - 1) / jobs_max * secs )) -gt "$stage" ]; then
  secs=$(( stage / ((count + jobs_max - 1) / jobs_max) ))
  [ "$secs" -ge 3 ] || secs=3
  echo "fuzz: $count fuzzers, $jobs_max at once: $secs s each to keep the stage near $stage s"
fi

run_one() {
  local name=$1 corpus=$2 bin work
  bin=$(find "$dir" -name "$name" -type f -perm -u+x | head -n 1)
  [ -n "$bin" ] || { echo "fuzz: $name FAILED (not built)"; return 1; }
  work=$(mktemp -d)
  [ -d "$corpus" ] && cp -r "$corpus"/. "$work"/ 2>/dev/null
  if "$bin" -max_total_time="$secs" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
       "$work" >"$dir/fuzz-$name.log" 2>&1; then
    echo "fuzz: $name ok ($(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$dir/fuzz-$name.log" | grep -o '[0-9]*$') runs)"
    rm -rf "$work"
  else
    echo "fuzz: $name FAILED"; tail -n 40 "$dir/fuzz-$name.log"
    rm -rf "$work"
    return 1
  fi
}

# Each failure leaves a mark: the statuses of jobs that ended early are not
# always kept for a later `wait <pid>`, which then fails on its own.
marks=$(mktemp -d)
while IFS='|' read -r name corpus; do
  [ -n "$name" ] || continue
  { run_one "$name" "$corpus" || touch "$marks/$name"; } &
  while [ "$(jobs -rp | wc -l)" -ge "$jobs_max" ]; do sleep 0.2; done
done <"$list"
wait
status=0
[ -z "$(ls -A "$marks")" ] || status=1
rm -rf "$marks"
exit $status
