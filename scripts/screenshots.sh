#!/usr/bin/env bash
# The documentation's pictures, made again on the demo database under Brazilian Portuguese
# (numbers 0,0; dates dd/mm/yyyy), outside the test suite:
#   docs/r101-window.png         the R101 window on the busiest day of line 1
#   docs/r101-preview.png        its preview
#   docs/r101-save.png           the preview's save dialog
#   docs/r101-preview-find.png   the find bar with the hits of a lot number on that day
#   docs/r101-preview-empty.png  a later day without lots, the status line saying so
#   docs/r101-window-empty.png   the report window after that preview
#   docs/r101-grid.png           the printed grid: the busiest day's PDF from the r101 tool at 600 dpi
#
#   scripts/screenshots.sh [BUILD-FOLDER]     (default build/dev; R101_DEMO_DB=FILE)
#
# The windows are drawn by the offscreen platform, with the fonts the report uses
# (fonts-liberation2); pdftoppm (poppler-utils) renders the PDF.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/dev}"
cmake --build "$build" --target r101_tool r101shots

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
db="${R101_DEMO_DB:-$work/demo.db}"
[ -f "$db" ] || "$build/app/r101/r101" demo-db "$db" >/dev/null

export LC_ALL=pt_BR.UTF-8 LANG=pt_BR.UTF-8 QT_QPA_PLATFORM=offscreen
# The save dialog shows the folder it opens in: a plant user's home, made for the picture
# where there is none (and removed after), else one in the work folder.
home=/home/qualidade
if [ -e "$home" ] || ! mkdir -p "$home" 2>/dev/null; then
  home="$work/home"
  mkdir -p "$home"
else
  trap 'rm -rf "$work" "$home"' EXIT
fi
HOME="$home" XDG_CONFIG_HOME="$home/.config" "$build/app/r101shots/r101shots" "$db" docs

# The grid's top left corner: 1.1 mm left of the paper's margin, 1.2 mm above the group titles.
"$build/app/r101/r101" pdf --db "$db" --line 1 --date busiest --locale pt_BR -o "$work/r101.pdf"
pdftoppm -r 600 -singlefile -x 124 -y 872 -W 2409 -H 755 -png "$work/r101.pdf" "$work/grid"
cp "$work/grid.png" docs/r101-grid.png
echo "wrote docs/r101-grid.png"
