#!/bin/sh
# Installs the packages, builds the client and the simulator, starts the device simulator on a
# loopback address and the client qvclient on a demo profile kept under
# build/demo, whose database already holds the simulator as a device.
set -eu
cd "$(dirname "$0")/.."
[ "${QV_SKIP_DEPS:-0}" = 1 ] || scripts/deps.sh
# Only what this script runs: the client, the demo profile tool and the
# simulator (with what they need), not the tests and benchmarks.
scripts/build.sh build -- qvclient qvdemo_profile devsim_program

port=34567
mkdir -p build
build/tools/devsim/devsim --config tools/devsim/devsim.ini --listen 127.0.0.1:$port --lifetime-s 3600 \
  --log build/devsim.log &
sim=$!
client=
trap 'kill $sim 2>/dev/null || true; [ -z "$client" ] || kill $client 2>/dev/null || true' EXIT INT TERM

# The demo profile: settings, database and the single-instance socket live
# under build/demo, never in the user's own folders. The example device's
# administrator is admin / admin123 (tools/devsim/devsim.ini).
profile() {
  demo=$PWD/build/$1
  mkdir -p "$demo/config" "$demo/data" "$demo/runtime"
  chmod 700 "$demo/runtime"
  export XDG_CONFIG_HOME="$demo/config" XDG_DATA_HOME="$demo/data" XDG_RUNTIME_DIR="$demo/runtime"
  build/src/app/qvdemo_profile "$demo/config/qvclient/qvclient.db" build/res/default.db \
    Simulator 127.0.0.1 $port admin admin123
  # The complete edition: its first start registers the administrator.
  ini=$XDG_CONFIG_HOME/qvclient/qvclient.ini
  grep -q complete_version "$ini" 2>/dev/null || printf '[function-customize]\ncomplete_version=true\n' >> "$ini"
}

if [ -n "${DISPLAY:-}" ]; then
  profile demo
  echo "qvclient on the demo profile build/demo: register the administrator at the first start, then log in."
  build/src/app/qvclient
  exit 0
fi

# No display: the same first start on a virtual display, driven by a
# script, on a fresh headless profile each time.
rm -rf build/demo-headless
profile demo-headless
sh ${QV_RUN_TRACE:+-x} scripts/run_headless.sh build/devsim.log
