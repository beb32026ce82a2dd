#!/bin/sh
# Installs the packages, builds everything, starts the device simulator on a
# loopback address and the client qvclient on a demo profile kept under
# build/demo, whose database already holds the simulator as a device.
set -eu
cd "$(dirname "$0")/.."
[ "${QV_SKIP_DEPS:-0}" = 1 ] || scripts/deps.sh
scripts/build.sh build

port=34567
build/tools/devsim/devsim --config tools/devsim/devsim.ini --listen 127.0.0.1:$port --lifetime-s 3600 &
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
}

if [ -n "${DISPLAY:-}" ]; then
  profile demo
  echo "qvclient on the demo profile build/demo: register the administrator at the first start, then log in."
  build/src/app/qvclient
  exit 0
fi

# No display: the same on a virtual one. The headless profile's
# administrator logs in by himself (as after an earlier run with automatic
# login), and each step leaves a screenshot in build/artifacts/run/.
profile demo-headless
db=$XDG_CONFIG_HOME/qvclient/qvclient.db
ini=$XDG_CONFIG_HOME/qvclient/qvclient.ini
grep -q complete_version "$ini" 2>/dev/null || printf '[function-customize]\ncomplete_version=true\n' >> "$ini"
sqlite3 "$db" "INSERT INTO TUser(Name, Password, Type, AutoLogin, RememberPwd, LastLoginPwd, LastLoginTime)
  SELECT 'admin', 'stored', 0, 1, 1, 'stored', '2026-01-01 10:00:00' WHERE NOT EXISTS (SELECT 1 FROM TUser);"
shots=build/artifacts/run
mkdir -p "$shots"
display=:$((90 + $$ % 100))
Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp &
xvfb=$!
trap 'kill $sim 2>/dev/null || true; [ -z "$client" ] || kill $client 2>/dev/null || true; kill $xvfb 2>/dev/null || true' EXIT INT TERM
export DISPLAY=$display
i=0
while ! xdpyinfo >/dev/null 2>&1 && [ $i -lt 100 ]; do sleep 0.1; i=$((i + 1)); done
shot() { xwd -root -silent | ffmpeg -loglevel error -y -f xwd_pipe -i - "$shots/$1.png"; }
build/src/app/qvclient &
client=$!
sleep 2; shot 1_splash
sleep 8; shot 2_main_window
echo "No display: qvclient ran on a virtual display; screenshots in $shots/"
