#!/bin/sh
# Runs the live-path benchmark on its own Xvfb screen (1920x1080, 24 bits):
# 16 and 64 D1 channels, with a no-op renderer and with drawing (Mesa
# llvmpipe), each configuration `repeats` times, and prints one line per run
# with the X server's CPU time and the load average around it. The client's
# CPU is set against libavcodec decoding the same frames in the same run
# (alongside the player, sharing the machine with it) as well as after the
# run on a quiet machine and stream by stream. Then the same path through
# the real grid cells of the live view (bench/preview/live_grid_bench): 16
# D1 cells (latency, pictures presented) and 64 (pictures presented, CPU
# against libavcodec alone right after the run), drawing with llvmpipe.
#
#   bench/sdk/play/live/live_path_bench.sh <build-dir> [repeats] [seconds]
set -eu
build=${1:?usage: live_path_bench.sh <build-dir> [repeats] [seconds]}
repeats=${2:-3}
seconds=${3:-10}
bench="$build/bench/sdk/play/live/live_path_bench"
[ -x "$bench" ] || { echo "no $bench (build the benchmarks first)" >&2; exit 1; }

# Xvfb picks a free display number and writes it to the descriptor given.
fifo=$(mktemp -u)
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$fifo" 2>/dev/null &
xpid=$!
trap 'kill "$xpid" 2>/dev/null; rm -f "$fifo"' EXIT INT TERM
read -r display <"$fifo"
export DISPLAY=":$display"

echo "cores $(nproc), load $(cut -d' ' -f1-3 /proc/loadavg) at start"
for run in $(seq 1 "$repeats"); do
  for config in "16 noop 4x4" "64 noop 8x8" "16 draw 4x4" "64 draw 8x8"; do
    set -- $config
    "$bench" --channels "$1" --renderer "$2" --grid "$3" --screen 1920x1080 --seconds "$seconds" \
      --host "127.0.0.$((20 + run))" --xserver-pid "$xpid" --reference alongside
  done
done
grid="$build/bench/preview/live_grid_bench"
if [ -x "$grid" ]; then
  for run in $(seq 1 "$repeats"); do
    for channels in 16 64; do
      QT_QPA_PLATFORM=xcb "$grid" --channels "$channels" --renderer draw --seconds "$seconds" \
        --host "127.0.0.$((40 + run))" 2>/dev/null
    done
  done
fi
echo "load $(cut -d' ' -f1-3 /proc/loadavg) at end"
