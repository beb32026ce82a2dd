#!/bin/sh
# Runs every libFuzzer target of a QV_FUZZ build for a fixed time.
# Usage: scripts/fuzz.sh <build-dir> <seconds>
set -eu
dir=$1; secs=$2
list="$dir/fuzzers.txt"
status=0
[ -f "$list" ] || { echo "fuzz: no fuzzers"; exit 0; }
while IFS='|' read -r name corpus; do
  [ -n "$name" ] || continue
  work=$(mktemp -d)
  [ -d "$corpus" ] && cp -r "$corpus"/. "$work"/ 2>/dev/null || true
  if "$dir"/$(cd "$dir" && find . -name "$name" -type f -perm -u+x | head -n 1) \
       -max_total_time="$secs" -timeout=10 -rss_limit_mb=2048 -print_final_stats=0 \
       "$work" >"$dir/fuzz-$name.log" 2>&1; then
    echo "fuzz: $name ok ($(grep -c '' "$dir/fuzz-$name.log") log lines)"
  else
    echo "fuzz: $name FAILED"; tail -n 40 "$dir/fuzz-$name.log"; status=1
  fi
  rm -rf "$work"
done <"$list"
exit $status
