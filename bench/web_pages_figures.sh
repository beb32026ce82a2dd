#!/bin/sh
# Figures of the client's own device web pages on the real program (a
# virtual X server, the device simulator, clicks into the web view): click
# to the first parameter form filled, for the session's first open and for
# later ones, and switching straight from one form to another. Targets:
# first open under 3 s, later under 1.5 s, switching under 300 ms. Run it
# on two cores as the targets assume, e.g. taskset -c 6,7.
# Usage: bench/web_pages_figures.sh [build-dir]
set -eu
cd "$(dirname "$0")/.."
build=${1:-build}
exe=$build/tests/app/journeys/qv_qvclient_web_pages_test
[ -x "$exe" ] || { echo "no $exe: build it first" >&2; exit 1; }
"$exe" --gtest_filter='*DISABLED_Figures' --gtest_also_run_disabled_tests 2>&1 | grep -E '^web pages|FAILED'
