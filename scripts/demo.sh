#!/usr/bin/env bash
# The main job on the embedded demo database: installs what is missing, builds, creates the demo
# database when it is missing, writes the R101 PDF of the busiest day of line 1 and, when a display
# is available, opens the report window through the reference host (as the suite's host does).
#   scripts/demo.sh                      database out/demo.db, PDF out/R101.pdf
#   R101_DEMO_DB=FILE R101_LOCALE=pt_BR scripts/demo.sh
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target r101 r101host r101_tool

export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
mkdir -p out
db="${R101_DEMO_DB:-out/demo.db}"
pdf="out/R101.pdf"
locale="${R101_LOCALE:-pt_BR}"
bin=build/release/app

if [ ! -f "$db" ]; then
  "$bin/r101/r101" demo-db "$db"
else
  "$bin/r101/r101" summary "$db"
fi

"$bin/r101/r101" pdf --db "$db" --line 1 --date busiest --locale "$locale" -o "$pdf"
echo "R101 written to $(cd "$(dirname "$pdf")" && pwd)/$(basename "$pdf")"

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "Opening the report window through r101host (close it to finish)..."
  "$bin/r101host/r101host" --server "sqlite:$db" --user DEMO --company 1 --report modal
else
  echo "No display: to see the report window, run on a desktop:"
  echo "  $bin/r101host/r101host --server sqlite:$db --user DEMO --company 1 --report modal"
fi
