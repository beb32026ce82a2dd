#!/bin/sh
# Prints the slowest cases of a CTest log (`ctest` output, as ./test keeps
# it), slowest first, with their times and results.
# Usage: scripts/slowest_tests.sh <ctest log> [count, default 10]
set -eu
log=$1
count=${2:-10}
[ -f "$log" ] || exit 0
# "  12/659 Test  #34: Suite.* ......   Passed    3.21 sec"
awk '$NF == "sec" && $1 ~ /^[0-9]+\/[0-9]+$/ && $2 == "Test" {
       for (i = 3; i <= NF && $i !~ /^#[0-9]+:$/; ++i) ;
       printf "%s %s %s\n", $(NF-1), $(i+1), $(NF-2)
     }' "$log" |
  sort -rn | head -n "$count" |
  awk '{ printf "%8.1f s  %s (%s)\n", $1, $2, $3 }'
