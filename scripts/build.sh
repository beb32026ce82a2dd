#!/bin/bash
# Configures and builds one tree.
# Usage: scripts/build.sh <build-dir> [cmake options...] [-- targets...]
# Without targets it builds everything ("all"); with them only those and
# what they need.
set -eu
cd "$(dirname "$0")/.."
dir=$1; shift
options=()
targets=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do options+=("$1"); shift; done
[ $# -eq 0 ] || shift
targets=("$@")
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/qvms-ccache}"
# The compilers' temporary files (GCC's assembly between its passes) stay
# in the build folder: a sweep of /tmp by another program on the machine
# while a build runs would fail that compile ("can't open /tmp/cc....s").
mkdir -p "$dir/tmp"
export TMPDIR="$(cd "$dir" && pwd)/tmp"
cmake -S . -B "$dir" -G Ninja "${options[@]}" >/dev/null
# Two jobs more than the cores, as ninja itself would run: while a compile
# waits on the disk or a link runs on one core, the next is ready, and on a
# machine shared with other work the build keeps its share of the cores.
# Never more than one job a GiB of free memory (QV_BUILD_JOBS overrides).
jobs=${QV_BUILD_JOBS:-}
if [ -z "$jobs" ]; then
  jobs=$(( $(nproc) + 2 ))
  free_gib=$(awk '$1 == "MemAvailable:" { print int($2 / 1048576) }' /proc/meminfo 2>/dev/null || echo 0)
  [ "${free_gib:-0}" -ge "$jobs" ] || jobs=${free_gib:-0}
  [ "$jobs" -ge 1 ] || jobs=1
fi
if [ ${#targets[@]} -gt 0 ]; then
  cmake --build "$dir" -j "$jobs" --target "${targets[@]}"
else
  cmake --build "$dir" -j "$jobs"
fi
