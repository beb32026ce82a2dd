#!/bin/sh
# Installs the packages, builds everything, starts the device simulator on a
# loopback address and shows its first four channels live in a window.
set -eu
cd "$(dirname "$0")/.."
[ "${QV_SKIP_DEPS:-0}" = 1 ] || scripts/deps.sh
scripts/build.sh build

port=34567
build/tools/devsim/devsim --config tools/devsim/devsim.ini --listen 127.0.0.1:$port --lifetime-s 3600 &
sim=$!
trap 'kill $sim 2>/dev/null || true' EXIT INT TERM
sleep 1

# The example device's administrator (test data of the simulator's config).
export QV_DEVICE_PASSWORD=admin123
if [ -n "${DISPLAY:-}" ]; then
  echo "Live view of the simulator's channels 1-4; close the window to stop."
  build/tools/liveview/qv_liveview --port $port --grid 2x2 --size 960x720
else
  # No display: play for ten seconds on a virtual one and keep a screenshot.
  mkdir -p build/artifacts
  xvfb-run -a -s "-screen 0 1920x1080x24" build/tools/liveview/qv_liveview --port $port \
    --grid 2x2 --size 960x720 --seconds 10 --probe --screenshot build/artifacts/liveview.png
  echo "No display: played 10 s on a virtual display; screenshot in build/artifacts/liveview.png"
fi
