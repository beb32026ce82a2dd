#!/bin/sh
# Runs the live-path benchmark through the real grid cells on its own Xvfb
# screen (1920x1080, 24 bits, Mesa llvmpipe): 16 D1 cells (latency and
# pictures presented) and 64 (pictures presented and the client's CPU
# against libavcodec alone), each `repeats` times.
#
#   bench/preview/live_grid_bench.sh <build-dir> [repeats] [seconds]
set -eu
build=${1:?usage: live_grid_bench.sh <build-dir> [repeats] [seconds]}
repeats=${2:-1}
seconds=${3:-10}
bench="$build/bench/preview/live_grid_bench"
[ -x "$bench" ] || { echo "no $bench (build the benchmarks first)" >&2; exit 1; }

fifo=$(mktemp -u)
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$fifo" 2>/dev/null &
xpid=$!
trap 'kill "$xpid" 2>/dev/null; rm -f "$fifo"' EXIT INT TERM
read -r display <"$fifo"
export DISPLAY=":$display" QT_QPA_PLATFORM=xcb

echo "cores $(nproc), load $(cut -d' ' -f1-3 /proc/loadavg) at start"
for run in $(seq 1 "$repeats"); do
  for channels in 16 64; do
    "$bench" --channels "$channels" --renderer draw --seconds "$seconds" --host "127.0.0.$((40 + run))" 2>/dev/null
  done
done
echo "load $(cut -d' ' -f1-3 /proc/loadavg) at end"
