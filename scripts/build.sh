#!/bin/sh
# Configures and builds one tree. Usage: scripts/build.sh <build-dir> [cmake options...]
set -eu
cd "$(dirname "$0")/.."
dir=$1; shift
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/qvms-ccache}"
cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
cmake --build "$dir" -j "$(nproc)"
