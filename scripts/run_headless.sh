#!/bin/sh
# The first start of qvclient on a virtual display, driven as an operator
# would drive it: the registration wizard (password twice, two security
# answers), the login dialog, the main window with the simulator's device
# logged in. Each step leaves a screenshot in build/artifacts/run/.
# Called by scripts/run.sh when there is no display, with the profile's
# environment set and the simulator's log file as $1.
set -eu
simlog=$1
password='QvDemo-2026'
shots=build/artifacts/run
rm -rf "$shots"
mkdir -p "$shots"

# Every tool this script calls, with the package that brings it: a missing
# one fails here with its name, not half-way with exit 127.
for tool in Xvfb:xvfb xdpyinfo:x11-utils xdotool:xdotool ffmpeg:ffmpeg od:coreutils; do
  command -v "${tool%%:*}" >/dev/null 2>&1 && continue
  echo "run: ${tool%%:*} is missing (Debian package ${tool#*:}; scripts/deps.sh installs it)" >&2
  exit 1
done

display=:$((90 + $$ % 100))
Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp &
xvfb=$!
client=
trap '[ -z "$client" ] || kill $client 2>/dev/null || true; kill $xvfb 2>/dev/null || true' EXIT INT TERM
export DISPLAY=$display

# Waits up to 60 s for a condition; the run fails with the step's name.
wait_for() {
  step=$1; shift
  i=0
  until "$@"; do
    i=$((i + 1))
    if [ $i -ge 300 ]; then shot "failed_$step"; echo "run: no $step within 60 s" >&2; exit 1; fi
    sleep 0.2
  done
}
# The screen is read from the root window in one request (ffmpeg's x11grab,
# without the pointer). xwd -root reads each window of a visual other than
# the root's on its own, and fails with BadMatch ("X_GetImage") when the
# client unmaps one of them meanwhile, as it does while its splash, dialogs
# and main window come and go.
x11grab() { ffmpeg -loglevel error -f x11grab -draw_mouse 0 "$@"; }
shot() { x11grab -video_size 1920x1080 -i "$display" -frames:v 1 -y "$shots/$1.png"; }
# The colour of one screen pixel as "r g b" (empty when the screen could not
# be read, which no condition below takes for a match).
pixel() {
  x11grab -video_size 1x1 -i "$display+$1,$2" -frames:v 1 -f rawvideo -pix_fmt rgb24 - | od -An -tu1 | xargs
}
not_black() { p=$(pixel "$1" "$2"); [ -n "$p" ] && [ "$p" != "0 0 0" ]; }
changed() { p=$(pixel "$1" "$2"); [ -n "$p" ] && [ "$p" != "$3" ]; }
bluish() { set -- $(pixel "$1" "$2"); [ $# -eq 3 ] && [ "$3" -gt $(($1 + 80)) ]; }
main_window() { not_black 40 540 && not_black 1880 540; }
# The simulator logs each request; a login arrives as message 31 on the
# device's main connection.
device_online() { grep -q " main type=31 " "$simlog"; }
x() { xdotool "$@"; }

wait_for display xdpyinfo >/dev/null 2>&1
build/src/app/qvclient &
client=$!

wait_for registration_wizard not_black 960 540
shot 1_registration
# No window manager: a click into the password field gives it the focus;
# Tab leads on through the confirmation and the log-in box to Next.
x mousemove 1022 502 click 1
x type -- "$password"; x key Tab; x type -- "$password"; x key Tab Tab
shot 2_password_typed
before=$(pixel 1097 290)
x key space
wait_for security_questions changed 1097 290 "$before"
x key Tab; x type -- 'Harbour Street'; x key Tab Tab; x type -- 'Blue Falcon'; x key Tab
shot 3_answers_typed
x key space
wait_for login_dialog bluish 709 422
shot 4_login
x mousemove 1069 451 click 1
x type -- "$password"
x key Return
wait_for main_window main_window
shot 5_main_window
wait_for device_login device_online
sleep 1  # the device's state reaches the window on its next repaint
shot 6_device_online
echo "No display: qvclient ran on a virtual display; registered admin / $password; screenshots in $shots/"
