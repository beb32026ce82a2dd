#!/bin/sh
# Installs the packages, builds everything and starts what runs so far.
set -eu
cd "$(dirname "$0")/.."
[ "${QV_SKIP_DEPS:-0}" = 1 ] || scripts/deps.sh
scripts/build.sh build
echo "built: $(find build -maxdepth 4 -type f -perm -u+x -newer CMakeLists.txt | wc -l) programs"
