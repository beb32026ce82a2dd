#!/bin/sh
# Figures of the remote setting's web page on the real program (a virtual X
# server, the device simulator, the device table's button): click to the
# page showing the device's login answer on the first and later opens, the
# memory of qvclient's process tree (the web engine's processes included),
# and 20 open and close cycles with the tree's memory after the first close
# and after the last. Usage: bench/remote_setting_figures.sh [build-dir]
set -eu
cd "$(dirname "$0")/.."
build=${1:-build}
exe=$build/tests/app/journeys/qv_qvclient_remote_setting_test
[ -x "$exe" ] || { echo "no $exe: build it first" >&2; exit 1; }
"$exe" --gtest_filter='*DISABLED_Figures' --gtest_also_run_disabled_tests | grep -E '^(remote setting|process tree|after closing|cycle)|FAILED'
