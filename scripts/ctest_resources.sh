#!/bin/sh
# Writes the CTest resource spec of this machine into a build folder and
# prints the options that hand it to ctest: as many slots of "cpus" as the
# build gives each core (QV_CPU_SLOTS_PER_CORE, cmake/QvTargets.cmake) times
# the cores this process may use, and a parallel level that lets the slots
# (not the number of tests) decide how many tests run at once.
# Usage: ctest --test-dir <build-dir> $(scripts/ctest_resources.sh <build-dir>) ...
set -eu
dir=$1
per_core=$(sed -n 's/^QV_CPU_SLOTS_PER_CORE:INTERNAL=//p' "$dir/CMakeCache.txt")
[ -n "$per_core" ] || per_core=1
slots=$(( $(nproc) * per_core ))
spec=$(cd "$dir" && pwd)/ctest_resources.json
printf '{"version": {"major": 1, "minor": 0}, "local": [{"cpus": [{"id": "0", "slots": %d}]}]}\n' "$slots" >"$spec"
echo "-j $slots --resource-spec-file $spec"
