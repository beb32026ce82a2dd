#!/bin/sh
# Installs the packages, builds everything and starts the program against the
# device simulator on a loopback address.
set -eu
cd "$(dirname "$0")/.."
[ "${QV_SKIP_DEPS:-0}" = 1 ] || scripts/deps.sh
scripts/build.sh build
echo "Starting the device simulator on 127.0.0.1:34567 (stops by itself after 10 minutes; type 'quit' to stop)."
exec build/tools/devsim/devsim --config tools/devsim/devsim.ini --listen 127.0.0.1:34567 \
  --lifetime-s 600 --control stdin
