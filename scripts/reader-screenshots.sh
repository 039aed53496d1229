#!/bin/sh
# Makes the documentation's pictures of the preview as a reader sees it, on a demo database,
# on a display of its own with a window manager (tests/xvfbwm.sh):
#   docs/r101-preview-empty.png   a day without lots, its status line saying so
#   docs/r101-window-empty.png    the report window after that preview
#   docs/r101-preview-find.png    the find bar with the hits of a lot number
# usage: scripts/reader-screenshots.sh [BUILD_DIR]   (default build/dev)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build/dev"}
cmake --build "$build" --target readershots r101_tool
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/app/r101/r101" demo-db "$work/demo.db" >/dev/null
LC_ALL=C.UTF-8 XDG_CONFIG_HOME="$work/config" \
  "$root/tests/xvfbwm.sh" "$build/docs/screenshots/readershots" "$work/demo.db" "$root/docs"
