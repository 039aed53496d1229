#!/bin/sh
# Runs a program on a display of its own with a window manager: Xvfb on a free display,
# openbox on it, then the program on Qt's xcb platform. Exit status: the program's, or 77
# (skipped) when Xvfb or openbox is missing.
#   xvfbwm.sh PROGRAM [ARGS...]
command -v Xvfb >/dev/null 2>&1 || { echo "xvfbwm: Xvfb is not installed"; exit 77; }
command -v openbox >/dev/null 2>&1 || { echo "xvfbwm: openbox is not installed"; exit 77; }

fifo_dir=$(mktemp -d) || exit 1
mkfifo "$fifo_dir/display"
Xvfb -displayfd 3 -screen 0 1280x900x24 -nolisten tcp 3>"$fifo_dir/display" >/dev/null 2>&1 &
xvfb=$!
read -r number <"$fifo_dir/display"
rm -rf "$fifo_dir"
cleanup() {
    [ -n "$wm" ] && kill "$wm" 2>/dev/null
    kill "$xvfb" 2>/dev/null
    wait 2>/dev/null
}
trap cleanup EXIT INT TERM
if [ -z "$number" ]; then
    echo "xvfbwm: Xvfb did not start"
    exit 1
fi
export DISPLAY=":$number"
export QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY
openbox --sm-disable >/dev/null 2>&1 &
wm=$!
# openbox owns the selection of screen 0 once it manages windows.
i=0
while [ $i -lt 50 ] && ! xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; do
    sleep 0.1
    i=$((i + 1))
done
"$@"
