#pragma once

#include <QDate>
#include <QString>

namespace r101 {

struct DaySheet;

// The line and day of a workbook, for the header of its printed pages.
struct WorkbookContext {
    QString line;   // as the report prints it: "1 - Abate Bovinos - Linha 1"
    QDate day;
};

// The day's spreadsheet (daySheet) as an Excel workbook: one sheet "R101", the group titles
// merged over their columns in the first row, the column titles in the second (both rows
// frozen and repeated on every printed page), numbers as numbers, the day as a date, columns
// as wide as their texts; the line and the day in the header of the printed page.
//
// Written whole: the library writes a temporary file beside fileName, which then replaces
// fileName as report::writeFileWhole writes. On failure nothing new is left, an existing file
// keeps its bytes and *errorString holds the system's reason.
bool writeWorkbook(const DaySheet &sheet, const WorkbookContext &context, const QString &fileName,
                   QString *errorString);

} // namespace r101
