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
if [ ${#targets[@]} -gt 0 ]; then
  cmake --build "$dir" -j "$(nproc)" --target "${targets[@]}"
else
  cmake --build "$dir" -j "$(nproc)"
fi
