#pragma once

#include <QByteArray>

namespace r101 {

struct TrendFigures;

// The trend for other programs.
//
// JSON: {"line", "lineDescription", "sif", "from", "to" (yyyy-mm-dd), "by" (day, week or
// month), "lots", "columns": [{column, CABECALHO, SIGLA, TIPO_GRUPO, CONDENACAO,
// NAO_APREENDIDAS, caption, group}], "buckets": [{bucket (2026-03-10, 2026-W11, 2026-03),
// label, first, last, slaughterDays, lots, received, share (null when nothing was
// received), mover ({column, caption, delta} or null), "cells": [{column, caption, SIGLA,
// TIPO_GRUPO, group, value, share (disqualification columns)}]}]}, numbers as numbers.
QByteArray trendJson(const TrendFigures &figures);

// CSV for a spreadsheet, as r101 matrix writes it: one line per bucket with the line, the
// bucket, its first and last day (yyyy-mm-dd), days, lots, animals received, every column
// (the same columns on every line), the share of each disqualification column and in total
// in per cent, and the largest mover with its change in percentage points.
QByteArray trendCsv(const TrendFigures &figures);

} // namespace r101
