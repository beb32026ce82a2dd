#!/bin/sh
# Start-up time of qvclient on a virtual X server with a temporary home:
#   1. from the process start to the login dialog (a first start: the
#      database is copied from the shipped one);
#   2. from Return in the login dialog (the administrator's password typed
#      through the X server) to the main window, and how much of it is
#      beyond the minimum time the splash stays (4000 ms; the target is at
#      most 1000 ms beyond it), with the steps in between: the dialog's
#      login done, the services made, the main window made, the services'
#      loads ended, the local record files repaired and the end of the
#      splash's wait; once with no device, once with the device simulator
#      (tools/devsim/devsim.ini) as the stored device, which the client logs
#      in to as it starts.
# Times come from the program's own log lines ("%{time process}": seconds
# since the process started). Usage: bench/startup_time.sh [build-dir] [runs]
set -eu
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${2:-3}
exe=$(pwd)/$build/src/app/qvclient
[ -x "$exe" ] || { echo "no $exe: build it first" >&2; exit 1; }

tmp=$(mktemp -d)
# The device simulator of the runs with a stored device, on a port of its own.
port=$((35000 + $$ % 20000))
"$build/tools/devsim/devsim" --config tools/devsim/devsim.ini --listen 127.0.0.1:$port --lifetime-s 3600 \
  --log "$tmp/devsim.log" &
sim=$!
trap 'kill $sim 2>/dev/null || true; rm -rf "$tmp"' EXIT INT TERM
export QT_LOGGING_RULES="qv.app.*=true;qv.user.info=true"
export QT_MESSAGE_PATTERN="%{time process} %{message}"
export QV_STARTUP_ERRORS=log

password=QvBench-2026

# Runs the program until its log shows the line, then stops it by its own
# process id; its log is left in <home>/log. With a password, once the login
# dialog shows the password is typed into its field and sent with Return.
run_until() {  # <home> <last pattern> [password]
  home=$1
  env HOME="$home/home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" \
    XDG_RUNTIME_DIR="$home/run" xvfb-run -a -s "-screen 0 1920x1080x24" sh -c '
      "$1" 2>"$2/log" &
      pid=$!
      wait_for() {
        i=0
        while [ $i -lt 600 ] && ! grep -q "$1" "$2/log" 2>/dev/null; do sleep 0.05; i=$((i+1)); done
      }
      if [ -n "$4" ]; then
        wait_for "login dialog shown" "$2"
        sleep 0.5
        xdotool mousemove 1069 451 click 1
        sleep 0.3
        xdotool type --delay 20 "$4"
        xdotool key Return
      fi
      wait_for "$3" "$2"
      kill $pid 2>/dev/null || true
      wait $pid 2>/dev/null || true' sh "$exe" "$home" "$2" "${3:-}"
}

# The seconds of the first log line that shows the pattern, or nan.
at() {  # <home> <pattern>
  t=$(grep -m1 "$2" "$1/log" | awk '{print $1}')
  echo "${t:-nan}"
}

fresh() {  # <name>: an empty home with a private runtime folder
  home=$tmp/$1
  mkdir -p "$home/home" "$home/config" "$home/data" "$home/run"
  chmod 700 "$home/run"
  echo "$home"
}

# The administrator's stored password: a salted PBKDF2-SHA256 hash as the
# program writes it.
hash=$(python3 -c '
import base64, hashlib, os, sys
salt = os.urandom(16)
key = hashlib.pbkdf2_hmac("sha256", sys.argv[1].encode(), salt, 600000)
print("$pbkdf2-sha256$600000$%s$%s" % (base64.b64encode(salt).decode(), base64.b64encode(key).decode()))' "$password")

echo "qvclient start-up ($runs runs each; seconds)"
i=1
while [ "$i" -le "$runs" ]; do
  home=$(fresh "dialog$i")
  run_until "$home" "login dialog shown"
  echo "run $i: process start -> login dialog: $(at "$home" "login dialog shown") s"

  for device in none simulator; do
    home=$(fresh "login$i$device")
    mkdir -p "$home/config/qvclient"
    printf '[function-customize]\ncomplete_version=true\n' > "$home/config/qvclient/qvclient.ini"
    cp "$build/res/default.db" "$home/config/qvclient/qvclient.db"
    if [ "$device" = simulator ]; then
      "$build/src/app/qvdemo_profile" "$home/config/qvclient/qvclient.db" "$build/res/default.db" \
        Simulator 127.0.0.1 "$port" admin admin123 >/dev/null 2>&1
    fi
    sqlite3 "$home/config/qvclient/qvclient.db" "INSERT INTO TUser(Name, Password, PwdLength, Type) \
      VALUES('admin', '$hash', ${#password}, 0); INSERT INTO TUserForCMSLogin(Name) VALUES('admin')"
    run_until "$home" "main window painted" "$password"
    awk -v r="$i" -v d="$device" -v a="$(at "$home" "account login asked")" -v g="$(at "$home" "logged in")" \
      -v m="$(at "$home" "services made")" -v w="$(at "$home" "main window made")" \
      -v l="$(at "$home" "services loaded")" -v p="$(at "$home" "record files repaired")" \
      -v e="$(at "$home" "splash wait ended")" -v s="$(at "$home" "main window shown")" \
      -v b="$(at "$home" "main window painted")" 'BEGIN {
        printf "run %d, stored device %s: Return in the login dialog -> main window painted: %.3f s (%.3f s beyond the 4.000 s splash minimum; target 1.000)\n", r, d, b - a, b - a - 4
        printf "  after Return: logged in %.3f, services made %.3f, main window made %.3f, loads ended %.3f, record files repaired %.3f, splash wait ended %.3f, shown %.3f, painted %.3f\n", g - a, m - a, w - a, l - a, p - a, e - a, s - a, b - a
      }'
  done
  i=$((i+1))
done
