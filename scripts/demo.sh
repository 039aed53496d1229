#!/usr/bin/env bash
# The main job on the embedded demo database: installs what is missing, builds, creates the demo
# database when it is missing, writes the R101 PDF of the busiest demo day and, when a display is
# available, opens the report window through the reference host.
#   scripts/demo.sh            uses out/demo.db (created on first run)
#   R101_DEMO_DB=path scripts/demo.sh
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target r101 r101host r101_tool

mkdir -p out
db="${R101_DEMO_DB:-out/demo.db}"
bin=build/release/app
if [ ! -f "$db" ]; then
  "$bin/r101/r101" demo-db "$db"
else
  "$bin/r101/r101" summary "$db"
fi
