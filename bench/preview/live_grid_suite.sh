#!/bin/sh
# The live grid's figures that decide, in one run on one X server (Xvfb,
# 1920x1080, Mesa's software rasteriser): the client's CPU for 64 D1 cells
# drawing and with drawing off, each against libavcodec decoding the same
# frames right after it; pictures presented; the 16-cell latency from the
# last pack to the picture on screen, and the 64 cells' drawing and with
# drawing off; the interface thread's heartbeat with
# 64 cells. The configurations take turns, `repeats` rounds, so that a
# change of the machine's load falls on all of them; the summary gives the
# median of each figure over the rounds (the machine may be shared: each run's
# line carries its load), with the targets. The last configuration of a
# round hands the 64 cells' frames to the window as a texture instead of
# through shared memory, for the comparison of the two.
#
#   bench/preview/live_grid_suite.sh <build-dir> [repeats] [seconds]
set -eu
build=${1:?usage: live_grid_suite.sh <build-dir> [repeats] [seconds]}
repeats=${2:-3}
seconds=${3:-10}
bench="$build/bench/preview/live_grid_bench"
[ -x "$bench" ] || { echo "no $bench (build the benchmarks first)" >&2; exit 1; }

fifo=$(mktemp -u)
figures=$(mktemp)
out=$(mktemp)
errors=$(mktemp)
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$fifo" 2>/dev/null &
xpid=$!
trap 'kill "$xpid" 2>/dev/null; rm -f "$fifo" "$figures" "$out" "$errors"' EXIT INT TERM
read -r display <"$fifo"
export DISPLAY=":$display"
export QT_QPA_PLATFORM=xcb

echo "cores $(nproc), load $(cut -d' ' -f1-3 /proc/loadavg) at start"
for run in $(seq 1 "$repeats"); do
  for config in "64 draw auto" "64 noop auto" "16 draw auto" "64 draw texture"; do
    set -- $config
    # Bounded: a run that cannot reach the X server (its socket removed by
    # another user of the machine) must not hold up the others.
    # A run that fails says how and keeps its error output (the player's
    # log lines, an abort's message) in a file of its own.
    status=0
    timeout 600 "$bench" --channels "$1" --renderer "$2" --scale-path "$3" --seconds "$seconds" \
      --host "127.0.0.$((80 + run))" >"$out" 2>"$errors" || status=$?
    tee -a "$figures" <"$out" | grep -v '^figures ' || true
    if [ "$status" -ne 0 ]; then
      kept=$(mktemp "${TMPDIR:-/tmp}/live_grid_failed.XXXXXX")
      cp "$errors" "$kept"
      echo "round $run, $config: ended with status $status (signal $((status > 128 ? status - 128 : 0))); its error output: $kept"
      tail -n 5 "$kept"
    fi
  done
done
echo "load $(cut -d' ' -f1-3 /proc/loadavg) at end"

# Median of one figure over the runs of one configuration.
median() {
  grep "^figures cells=$1 renderer=$2 path=$3 " "$figures" | tr ' ' '\n' | sed -n "s/^$4=//p" | sort -g |
    awk '{ v[NR] = $1 } END { if (NR == 0) print "n/a"; else if (NR % 2) print v[(NR + 1) / 2]; else printf "%.3f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
echo "summary over $repeats rounds (medians):"
echo "  64 cells drawing, CPU against libavcodec alone: $(median 64 draw auto ratio)x (target at most 1.5x; as a texture: $(median 64 draw texture ratio)x)"
echo "  64 cells, drawing off: $(median 64 noop auto ratio)x (target at most 1.2x)"
echo "  against libavcodec alone on a thread per stream at the streams' pace: $(median 64 draw auto paced_ratio)x drawing, $(median 64 noop auto paced_ratio)x drawing off"
echo "  of which libavcodec's own calls, a frame in the client against alone: $(median 64 draw auto codec_ratio)x drawing, $(median 64 noop auto codec_ratio)x drawing off"
echo "  pictures presented, 64 cells drawing: $(median 64 draw auto presented_pct) % (target at least 95 %)"
echo "  16 cells, latency p99 from the last pack to the screen: $(median 16 draw auto latency_p99_ms) ms (target under 60 ms, with the 40 ms hold-back)"
echo "  64 cells, latency p99: $(median 64 draw auto latency_p99_ms) ms drawing, $(median 64 noop auto latency_p99_ms) ms drawing off (target under 100 ms)"
echo "  interface heartbeat lateness p99, 64 cells drawing: $(median 64 draw auto heartbeat_p99_ms) ms (target under 16 ms)"
