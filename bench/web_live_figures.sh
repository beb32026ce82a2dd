#!/bin/sh
# Figures of the web pages' live picture (the client's own live page on the
# engine, the device simulator's 25 fps sub stream through the local picture
# server): pictures per second on the page (target at least 12), the time
# from a picture request to its picture loaded, the time from the simulator
# sending a frame to the server's response carrying it, matched by the
# counter drawn in the picture (p50 target under 150 ms, p95 under 300 ms),
# and the lateness of a 10 ms
# main-thread heartbeat meanwhile (p99 target under 16 ms). Run it on two
# cores as the targets assume, e.g. taskset -c 6,7.
# Usage: bench/web_live_figures.sh [build-dir]
set -eu
cd "$(dirname "$0")/.."
build=${1:-build}
exe=$build/tests/web/qv_web_engine_test
[ -x "$exe" ] || { echo "no $exe: build it first" >&2; exit 1; }
QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} QTWEBENGINE_DISABLE_SANDBOX=1 \
  "$exe" --gtest_filter='*DISABLED_LivePictureFigures' --gtest_also_run_disabled_tests 2>&1 | grep -E '^web live|FAILED'
