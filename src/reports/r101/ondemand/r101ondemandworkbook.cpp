// The day's spreadsheet as an Excel workbook, on libxlsxwriter.

#include "reports/r101/ondemand/r101ondemand_p.h"

#include "reports/r101/r101matrixexport.h"
#include "reports/r101/r101workbook.h"

#include <QFile>

#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace r101::ondemand {

namespace {

// Rows count from zero: the group titles go in the first row, the column titles in the second, and
// data starts in the third.
constexpr lxw_row_t kGroupRow = 0;
constexpr lxw_row_t kTitleRow = 1;
constexpr lxw_row_t kFirstDataRow = 2;
// format_set_bg_color takes the colour as 0xRRGGBB.
constexpr uint32_t kGrey = 0xEEEEEE;    // the report's grey, RGB(238, 238, 238)
constexpr int kMaxHeader = 255;         // characters of a page header, codes included

// Texts of a page header: '&' starts a code there.
QByteArray headerText(const QString &text)
{
    QString t = text;
    // Doubling each '&' prints it as written. "A & B" would otherwise start a code at the '&'.
    t.replace(QLatin1Char('&'), QLatin1String("&&"));
    return t.toUtf8();
}

QByteArray pageHeader(const WorkbookContext &context)
{
    // &L, &C and &R put the texts in the header's left, centre and right sections.
    const QByteArray title = "&C" + headerText(QStringLiteral("R101 - Resumo Desclassificações Rastreabilidade"));
    const QByteArray day = "&R"
        + headerText(QStringLiteral("Data do Abate: ") + context.day.toString(QStringLiteral("dd/MM/yyyy")));
    QString line = QStringLiteral("Linha Produção: ") + context.line;
    QByteArray left = "&L" + headerText(line);
    // When the three sections together pass 255 bytes, the line's name loses one character at a
    // time until they fit or the name is gone. The title and the day are never cut. The count is
    // in UTF-8 bytes, so an accented letter counts twice and an escaped '&' counts two.
    while (left.size() + title.size() + day.size() > kMaxHeader && !line.isEmpty()) {
        line.chop(1);
        left = "&L" + headerText(line);
    }
    return left + title + day;
}

// Characters a cell shows: numbers as the spreadsheet's general format shows them.
int shownLength(const QVariant &cell)
{
    // The 'g' format with 15 digits drops trailing zeros: 2.50 is counted as "2.5", three
    // characters.
    if (cell.typeId() == QMetaType::Double)
        return int(QString::number(cell.toDouble(), 'g', 15).size());
    // A date always shows ten characters, as in the yyyy-mm-dd format below.
    if (cell.typeId() == QMetaType::QDate)
        return 10;
    return int(cell.toString().size());
}

struct Formats {
    lxw_format *group;
    lxw_format *title;
    lxw_format *text;
    lxw_format *number;
    lxw_format *date;
};

Formats makeFormats(lxw_workbook *book)
{
    // Value-initialised, so every pointer starts null. The loop gives both heading formats the
    // same bold, centred, grey, bordered style.
    Formats f{};
    for (lxw_format **heading : {&f.group, &f.title}) {
        *heading = workbook_add_format(book);
        format_set_bold(*heading);
        format_set_align(*heading, LXW_ALIGN_CENTER);
        format_set_align(*heading, LXW_ALIGN_VERTICAL_CENTER);
        format_set_bg_color(*heading, kGrey);
        format_set_border(*heading, LXW_BORDER_THIN);
    }
    f.text = workbook_add_format(book);
    f.number = workbook_add_format(book);
    f.date = workbook_add_format(book);
    format_set_num_format(f.date, "yyyy-mm-dd");
    // Only dates get a number format. Text and number cells keep the defaults, and all three get a
    // thin border.
    for (lxw_format *cell : {f.text, f.number, f.date})
        format_set_border(cell, LXW_BORDER_THIN);
    return f;
}

void writeCell(lxw_worksheet *sheet, lxw_row_t row, lxw_col_t col, const QVariant &cell, const Formats &f)
{
    // The variant's type chooses the writer. Doubles are written as numbers and dates as
    // date-times at midnight. Null or empty values become blank cells that keep the border, and
    // anything else is written as text.
    if (cell.typeId() == QMetaType::Double) {
        worksheet_write_number(sheet, row, col, cell.toDouble(), f.number);
    } else if (cell.typeId() == QMetaType::QDate) {
        const QDate d = cell.toDate();
        lxw_datetime when{d.year(), d.month(), d.day(), 0, 0, 0.0};
        worksheet_write_datetime(sheet, row, col, &when, f.date);
    } else if (cell.isNull() || cell.toString().isEmpty()) {
        worksheet_write_blank(sheet, row, col, f.text);
    } else {
        worksheet_write_string(sheet, row, col, cell.toString().toUtf8().constData(), f.text);
    }
}

// The group titles: one merged cell over each run of columns under the same title.
void writeGroups(lxw_worksheet *sheet, const QStringList &groups, const Formats &f)
{
    // The columns are walked as runs of equal titles. Groups ["", "A", "A", "B"] write nothing for
    // column 0, a merged cell over columns 1 and 2, and a plain cell for column 3. A run with an
    // empty title writes nothing.
    for (int first = 0; first < groups.size();) {
        int last = first;
        while (last + 1 < groups.size() && groups.at(last + 1) == groups.at(first))
            ++last;
        const QByteArray text = groups.at(first).toUtf8();
        if (last > first && !text.isEmpty())
            worksheet_merge_range(sheet, kGroupRow, lxw_col_t(first), kGroupRow, lxw_col_t(last),
                                  text.constData(), f.group);
        else if (!text.isEmpty())
            worksheet_write_string(sheet, kGroupRow, lxw_col_t(first), text.constData(), f.group);
        first = last + 1;
    }
}

// Lays the sheet out in the workbook file the library writes; the library's error otherwise.
lxw_error writeBook(const DaySheet &sheet, const WorkbookContext &context, const QString &path)
{
    // encodeName turns the path into the file system's 8-bit encoding.
    lxw_workbook *book = workbook_new(QFile::encodeName(path).constData());
    if (!book)
        return LXW_ERROR_MEMORY_MALLOC_FAILED;
    lxw_worksheet *ws = workbook_add_worksheet(book, "R101");
    const Formats f = makeFormats(book);

    writeGroups(ws, sheet.groups, f);
    // Widths start from the title lengths and grow to the longest shown value in each column.
    QVector<int> widths(sheet.titles.size(), 0);
    for (int c = 0; c < sheet.titles.size(); ++c) {
        worksheet_write_string(ws, kTitleRow, lxw_col_t(c), sheet.titles.at(c).toUtf8().constData(), f.title);
        widths[c] = int(sheet.titles.at(c).size());
    }
    for (int r = 0; r < sheet.rows.size(); ++r) {
        const QVector<QVariant> &row = sheet.rows.at(r);
        for (int c = 0; c < row.size(); ++c) {
            writeCell(ws, kFirstDataRow + lxw_row_t(r), lxw_col_t(c), row.at(c), f);
            widths[c] = std::max(widths[c], shownLength(row.at(c)));
        }
    }
    for (int c = 0; c < widths.size(); ++c) {
        // Bold titles are wider than the count of their characters; two more for the margins.
        worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), std::max(6.0, widths[c] * 1.1 + 2), nullptr);
    }
    // Freezing at the first data row keeps both title rows on screen while scrolling. The repeated
    // rows print them on every page.
    worksheet_freeze_panes(ws, kFirstDataRow, 0);
    worksheet_repeat_rows(ws, kGroupRow, kTitleRow);
    worksheet_set_landscape(ws);
    worksheet_set_paper(ws, 9);   // A4
    // One page wide, and 0 for the height, which lets the length take as many pages as it needs.
    worksheet_fit_to_pages(ws, 1, 0);
    worksheet_set_header(ws, pageHeader(context).constData());
    // workbook_close writes the file and frees the book. Its error becomes the result of the whole
    // write.
    return workbook_close(book);
}

} // namespace

bool writeWorkbookFile(const DaySheet &sheet, const WorkbookContext &context, const QString &path,
                       QString *errorString)
{
    // errno is cleared first, so a value found afterwards comes from this write. The system's
    // reason, such as a denied permission, is then preferred to the library's general text.
    errno = 0;
    const lxw_error error = writeBook(sheet, context, path);
    if (error == LXW_NO_ERROR)
        return true;
    *errorString = errno != 0 ? QString::fromLocal8Bit(std::strerror(errno)) : QString::fromUtf8(lxw_strerror(error));
    return false;
}

} // namespace r101::ondemand
