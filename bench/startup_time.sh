#!/bin/sh
# Start-up time of qvclient on a virtual X server with a temporary home:
#   1. from the process start to the login dialog (a first start: the
#      database is copied from the shipped one);
#   2. from the login to the main window, with an administrator who logs in
#      automatically, apart from the minimum time the splash stays (4000 ms).
# Times come from the program's own log lines ("%{time process}": seconds
# since the process started). Usage: bench/startup_time.sh [build-dir] [runs]
set -eu
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${2:-3}
exe=$(pwd)/$build/src/app/qvclient
[ -x "$exe" ] || { echo "no $exe: build it first" >&2; exit 1; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT INT TERM
export QT_LOGGING_RULES="qv.app.*=true"
export QT_MESSAGE_PATTERN="%{time process} %{message}"
export QV_STARTUP_ERRORS=log

# Runs the program until its log shows the line, then stops it by its own
# process id; prints the seconds of the first and of the last pattern.
measure() {  # <home> <first pattern> <last pattern>
  home=$1
  env HOME="$home/home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" \
    XDG_RUNTIME_DIR="$home/run" xvfb-run -a -s "-screen 0 1920x1080x24" sh -c '
      "$1" 2>"$2/log" &
      pid=$!
      i=0
      while [ $i -lt 600 ] && ! grep -q "$3" "$2/log"; do sleep 0.05; i=$((i+1)); done
      kill $pid 2>/dev/null || true
      wait $pid 2>/dev/null || true' sh "$exe" "$home" "$3"
  first=$(grep -m1 "$2" "$home/log" | awk "{print \$1}")
  last=$(grep -m1 "$3" "$home/log" | awk "{print \$1}")
  echo "${first:-nan} ${last:-nan}"
}

fresh() {  # <name>: an empty home with a private runtime folder
  home=$tmp/$1
  mkdir -p "$home/home" "$home/config" "$home/data" "$home/run"
  chmod 700 "$home/run"
  echo "$home"
}

echo "qvclient start-up ($runs runs each; seconds)"
i=1
while [ "$i" -le "$runs" ]; do
  home=$(fresh "dialog$i")
  set -- $(measure "$home" "qv.app" "login dialog shown")
  echo "run $i: process start -> login dialog: $2 s"

  home=$(fresh "auto$i")
  mkdir -p "$home/config/qvclient"
  printf '[function-customize]\ncomplete_version=true\n' > "$home/config/qvclient/qvclient.ini"
  cp "$build/res/default.db" "$home/config/qvclient/qvclient.db"
  sqlite3 "$home/config/qvclient/qvclient.db" "INSERT INTO TUser(Name, Password, Type, AutoLogin, RememberPwd, \
    LastLoginPwd, LastLoginTime) VALUES('admin', 'stored', 0, 1, 1, 'stored', '2026-01-01 10:00:00')"
  set -- $(measure "$home" "logged in" "main window shown")
  awk -v a="$1" -v b="$2" -v r="$i" 'BEGIN { printf "run %d: login -> main window: %.3f s (%.3f s beyond the 4.000 s splash minimum)\n", r, b - a, b - a - 4 }'
  i=$((i+1))
done
