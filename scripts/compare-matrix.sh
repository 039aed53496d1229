#!/usr/bin/env bash
# Differential check of two builds of the command-line tool: the matrix of report R101 as
# JSON and as CSV on every line-day of a database, from both, compared byte for byte.
#
# Usage: scripts/compare-matrix.sh R101_A R101_B DATABASE [USER]
#   R101_A, R101_B  two builds of the r101 program (e.g. before and after a change)
#   DATABASE        an embedded database file (r101 demo-db makes one)
#   USER            the user the tool connects as (default DEMO)
# Needs: sqlite3 (to list the line-days). Exit status 0 when every output agrees, 1 otherwise.
set -euo pipefail

a=$1 b=$2 db=$3 user=${4:-DEMO}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

days=$(sqlite3 -separator ' ' "$db" "SELECT DISTINCT OC.ID_LINHA_PRODUCAO, substr(L.DATA, 1, 10)
  FROM LOTE_ABATE L JOIN ORDEM_COMPRA_GADO OC ON OC.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO
  ORDER BY 1, 2")
count=0 differ=0
while read -r line day; do
    for format in json csv; do
        for side in a b; do
            prog=$a; [ "$side" = b ] && prog=$b
            "$prog" matrix --db "sqlite:$db" --user "$user" --line "$line" --date "$day" \
                --format "$format" -o "$out/$side.$format" >/dev/null 2>"$out/$side.err" || true
            cat "$out/$side.err" >>"$out/$side.$format"
        done
        if ! cmp -s "$out/a.$format" "$out/b.$format"; then
            echo "differ: line $line, $day, $format"
            differ=$((differ + 1))
        fi
        count=$((count + 1))
    done
done <<<"$days"
echo "$count outputs compared, $differ differ"
[ "$differ" -eq 0 ]
