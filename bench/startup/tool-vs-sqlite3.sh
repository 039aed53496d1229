#!/usr/bin/env bash
# Start-up of the command-line tool against the sqlite3 shell running the same statements:
# `r101 lines` against the line list, `r101 matrix` against the run's statements (lot rows,
# emission-date flag, header rows with the legend, the day's cells). The statements are taken
# from the tool's own SQL log and turned into plain SQL for the shell, which has none of the
# engine's functions (NVL, DECODE, CONCAT, LPAD, USER, the session company, the permission
# check); bench_startup then spawns both in turns and compares whole-process CPU time. Then
# Qt's own floor: bare_query, a program on Qt Core and Sql alone, running the same plain SQL
# through the Qt SQLite driver, against the same shell.
#
# Usage: bench/startup/tool-vs-sqlite3.sh BUILD DATABASE LINE DAY COMPANY [RUNS]
#   BUILD     a build folder (build/release)
#   DATABASE  an embedded database (r101 demo-db FILE --scale year)
#   LINE DAY  the report's line and day (dd/mm/yyyy), e.g. 1 14/07/2025
#   COMPANY   the session company (the line's)
# Needs: sqlite3.
set -euo pipefail

build=$1 db=$2 line=$3 day=$4 company=$5 runs=${6:-9}
r101=$build/app/r101/r101
bench=$build/bench/startup/bench_startup
bare=$build/bench/startup/bare_query
iso=$(echo "$day" | awk -F/ '{ printf "%s-%s-%s", $3, $2, $1 }')
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# The text of each named statement the tool prepared, as plain SQL with the values bound.
plain() {
    local log=$1; shift
    for name in "$@"; do
        awk -v name="$name" '
            /^r101\.db\.sql: / { on = 0 }
            $0 ~ "^r101\\.db\\.sql: prepare " name " on " { on = 1; sub(/^.* text: /, "") }
            on { print }' "$log"
        echo ";"
    done | sed -E \
        -e 's/[Vv][Oo][Rr][Tt][Aa](_[A-Za-z]+)?\.//g' \
        -e "s/:DATA_ABATE/'$iso 00:00:00'/g" -e "s/:ID_LINHA_PRODUCAO/$line/g" \
        -e "s/:codigo_empresa/$company/g" -e "s/PKG_(VORTA_)?GET_EMPRESA\(\)/$company/g" \
        -e "s/PERMISSAO_EMPRESA\( *([A-Za-z_.]+)\) *= *1/EXISTS (SELECT 1 FROM PERMISSAO_EMPRESA_USUARIO P WHERE UPPER(P.USUARIO) = 'DEMO' AND P.CODIGO_EMPRESA = \1)/g" \
        -e 's/NVL\(/IFNULL(/g' -e 's/CONCAT\(/printf(\x27%s%s%s%s%s\x27, /g' \
        -e "s/TRIM\(USER\(\)\)/'DEMO'/g" -e "s/LPAD\(([A-Za-z_.]+), *2, *'0' *\)/printf('%02d', \1)/g" \
        -e "s/[Dd][Ee][Cc][Oo][Dd][Ee]\(([A-Za-z_.]+) *, *([^,()]+) *, *([0-9]+) *, *([0-9]+) *\)/CASE WHEN \1 = \2 THEN \3 ELSE \4 END/g"
}

QT_LOGGING_RULES="r101.db.sql=true" "$r101" lines --db "$db" --company "$company" >/dev/null 2>"$out/lines.log"
QT_LOGGING_RULES="r101.db.sql=true" "$r101" matrix --db "$db" --company "$company" --line "$line" \
    --date "$day" --format json -o /dev/null 2>"$out/matrix.log"
plain "$out/lines.log" Q_LinhaProducao >"$out/lines.sql"
plain "$out/matrix.log" Q_Relatorio DataEmissao Q_HabilitacoesDia Q_TotaisDia >"$out/matrix.sql"
sqlite3 -bail -readonly "$db" <"$out/lines.sql" >/dev/null
sqlite3 -bail -readonly "$db" <"$out/matrix.sql" >/dev/null

echo "r101 lines against sqlite3 running the line list"
"$bench" --runs "$runs" --exit-only -- "$r101" lines --db "$db" --company "$company" \
    --vs "$(command -v sqlite3)" -readonly -init "$out/lines.sql" "$db" .quit
echo "r101 matrix against sqlite3 running the run's statements"
"$bench" --runs "$runs" --exit-only -- "$r101" matrix --db "$db" --company "$company" --line "$line" \
    --date "$day" --format json -o /dev/null \
    --vs "$(command -v sqlite3)" -readonly -init "$out/matrix.sql" "$db" .quit
echo "Qt's floor: bare_query running the line list against sqlite3"
"$bench" --runs "$runs" --exit-only -- "$bare" "$db" "$out/lines.sql" \
    --vs "$(command -v sqlite3)" -readonly -init "$out/lines.sql" "$db" .quit
echo "Qt's floor: bare_query running the run's statements against sqlite3"
"$bench" --runs "$runs" --exit-only -- "$bare" "$db" "$out/matrix.sql" \
    --vs "$(command -v sqlite3)" -readonly -init "$out/matrix.sql" "$db" .quit
