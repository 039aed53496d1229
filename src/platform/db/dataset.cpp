/*
 * Holds a whole result in memory as rows of QVariant, with a parallel list of bookmark ids, a
 * current-row index, eof/bof flags and one edit buffer. setData installs definitions and rows and
 * opens at the first row. Every navigation call first posts a pending edit through
 * checkBrowseMode. edit and append fill the buffer, value reads from it while editing, and post
 * checks required fields and writes the buffer into the rows. The signals dataChanged, rowChanged
 * and currentChanged let a model follow the content and position.
 */
#include "platform/db/dataset.h"

#include "platform/db/dberror.h"
#include "platform/db/typemapping.h"

#include <QDateTime>

namespace db {

DataSet::DataSet(QObject *parent)
    : QObject(parent)
{
}

DataSet::~DataSet() = default;

void DataSet::setData(const QList<FieldDef> &defs, QVector<Row> rows)
{
    // Rows are resized to the field count so that any column index below fieldCount is in range:
    // short rows gain invalid QVariants and long rows are cut.
    m_defs = defs;
    for (FieldDef &d : m_defs) {
        if (d.displayLabel.isEmpty())
            d.displayLabel = d.name;
    }
    for (Row &r : rows)
        r.resize(m_defs.size());
    m_rows = std::move(rows);
    m_ids.clear();
    m_ids.reserve(m_rows.size());
    // m_nextId is never reset, so ids from earlier content never match new rows; for example, with
    // m_nextId at 5, three rows get 5, 6 and 7.
    for (qsizetype i = 0; i < m_rows.size(); ++i)
        m_ids.append(m_nextId++);
    m_editBuffer.clear();
    m_editRow = -1;
    m_state = DataSetState::Browse;
    emit dataChanged();
    // State is already Browse here, so first posts nothing; it moves to row 0, or to -1 with eof
    // set when there are no rows.
    first();
}

void DataSet::open()
{
    if (active())
        return;
    // Reuses the stored definitions and rows. After close the rows are gone, so reopening gives an
    // empty dataset in Browse with fresh ids.
    setData(m_defs, m_rows);
}

void DataSet::close()
{
    // Read before clearing, so dataChanged fires only when an open dataset closes. m_current is
    // reset without currentChanged.
    const bool wasActive = active();
    m_rows.clear();
    m_ids.clear();
    m_editBuffer.clear();
    m_editRow = -1;
    m_current = -1;
    m_eof = m_bof = true;
    m_state = DataSetState::Inactive;
    if (wasActive)
        emit dataChanged();
}

int DataSet::findField(const QString &name) const
{
    for (int i = 0; i < m_defs.size(); ++i) {
        // The first case-insensitive match wins when two names differ only in case.
        if (m_defs.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

Field DataSet::fieldByName(const QString &name)
{
    const int i = findField(name);
    if (i < 0)
        throw DbError(QStringLiteral("Field '%1' not found").arg(name));
    return Field(this, i);
}

Field DataSet::field(int index)
{
    if (index < 0 || index >= m_defs.size())
        throw DbError(QStringLiteral("Field index %1 out of range").arg(index));
    return Field(this, index);
}

// Leaving a record posts a pending edit, as a grid or a loop expects.
void DataSet::checkBrowseMode()
{
    // post can throw DbError for a required field; the navigation that called this is then
    // abandoned before the position moves.
    if (m_state == DataSetState::Edit || m_state == DataSetState::Insert)
        post();
}

void DataSet::checkActive() const
{
    if (!active())
        throw DbError(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

void DataSet::setCurrent(int row)
{
    // currentChanged fires only on a real change of index.
    if (row == m_current)
        return;
    m_current = row;
    emit currentChanged(row);
}

void DataSet::first()
{
    checkBrowseMode();
    setCurrent(m_rows.isEmpty() ? -1 : 0);
    m_bof = true;
    m_eof = m_rows.isEmpty();
}

void DataSet::last()
{
    checkBrowseMode();
    // On an empty set this gives -1, with both eof and bof true.
    setCurrent(int(m_rows.size()) - 1);
    m_eof = true;
    m_bof = m_rows.isEmpty();
}

void DataSet::next()
{
    checkBrowseMode();
    // At the last row the index stays put and only eof is set; for example, with 3 rows and
    // current 2, the test 3 < 3 fails. bof stays set only for an empty set.
    if (m_current + 1 < m_rows.size()) {
        setCurrent(m_current + 1);
        m_eof = false;
    } else {
        m_eof = true;
    }
    m_bof = m_rows.isEmpty();
}

void DataSet::prior()
{
    checkBrowseMode();
    if (m_current > 0) {
        setCurrent(m_current - 1);
        m_bof = false;
    } else {
        m_bof = true;
    }
    m_eof = m_rows.isEmpty();
}

void DataSet::moveTo(int recNo)
{
    checkBrowseMode();
    // The range check comes after the pending edit is posted, so an out-of-range number still
    // posts that edit.
    if (recNo < 0 || recNo >= m_rows.size())
        throw DbError(QStringLiteral("Record number %1 out of range").arg(recNo));
    setCurrent(recNo);
    m_eof = m_bof = false;
}

namespace {

// A null equals only a null. Two numbers compare as doubles. A number against text parses the
// text, so 42 matches "42.0" but not "abc". Dates compare after conversion to DateTimeStamp, byte
// arrays byte for byte, and anything else as case-sensitive strings.
bool sameValue(const QVariant &a, const QVariant &b)
{
    const bool an = isNullValue(a), bn = isNullValue(b);
    if (an || bn)
        return an && bn;
    const auto isNumber = [](const QVariant &v) { return isNumericMetaType(v.typeId()); };
    if (isNumber(a) && isNumber(b))
        return a.toDouble() == b.toDouble();
    if (isNumber(a) || isNumber(b)) {
        // A number against text: compare as numbers when the text is one.
        bool ok = false;
        // Picks whichever side is not numeric, which is the text side.
        const double t = (isNumber(a) ? b : a).toString().toDouble(&ok);
        return ok && t == (isNumber(a) ? a : b).toDouble();
    }
    if (a.typeId() == QMetaType::QDateTime || b.typeId() == QMetaType::QDateTime
        || a.typeId() == QMetaType::QDate || b.typeId() == QMetaType::QDate) {
        return convertToFieldType(a, FieldType::DateTimeStamp)
            == convertToFieldType(b, FieldType::DateTimeStamp);
    }
    if (a.typeId() == QMetaType::QByteArray && b.typeId() == QMetaType::QByteArray)
        return a.toByteArray() == b.toByteArray();
    return a.toString() == b.toString();
}

} // namespace

bool DataSet::locate(const QString &fieldName, const QVariant &value)
{
    checkActive();
    // The field is resolved before posting, so an unknown name throws without touching a pending
    // edit. A failed search still posts that edit.
    const int col = fieldByName(fieldName).index();
    checkBrowseMode();
    for (int r = 0; r < m_rows.size(); ++r) {
        if (sameValue(m_rows.at(r).at(col), value)) {
            setCurrent(r);
            m_eof = m_bof = false;
            return true;
        }
    }
    return false;
}

DataSet::Bookmark DataSet::bookmark() const
{
    // Ids start at 1, so 0 never names a row and stands for no current record.
    if (m_current < 0 || m_current >= m_ids.size())
        return 0;
    return m_ids.at(m_current);
}

bool DataSet::bookmarkValid(Bookmark b) const
{
    return b != 0 && m_ids.contains(b);
}

void DataSet::gotoBookmark(Bookmark b)
{
    // The row is resolved before posting. post only replaces a row in place or appends one, so the
    // index stays valid. A deleted row's id has left m_ids, so it throws.
    const int row = b == 0 ? -1 : int(m_ids.indexOf(b));
    if (row < 0)
        throw DbError(QStringLiteral("Record not found"));
    checkBrowseMode();
    setCurrent(row);
    m_eof = m_bof = false;
}

void DataSet::edit()
{
    checkActive();
    // A second edit keeps the buffer already being edited.
    if (m_state == DataSetState::Edit || m_state == DataSetState::Insert)
        return;
    if (m_rows.isEmpty()) {
        append();   // editing an empty dataset starts a new record
        return;
    }
    m_editBuffer = m_rows.at(m_current);
    m_editRow = m_current;
    m_state = DataSetState::Edit;
}

void DataSet::append()
{
    checkActive();
    checkBrowseMode();
    // A fresh buffer with one null QVariant per field; it joins the rows only on post.
    m_editBuffer = Row(m_defs.size());
    m_editRow = -1;
    m_state = DataSetState::Insert;
}

void DataSet::post()
{
    if (m_state != DataSetState::Edit && m_state != DataSetState::Insert)
        return;
    for (int i = 0; i < m_defs.size(); ++i) {
        const FieldDef &d = m_defs.at(i);
        const QVariant &v = m_editBuffer.at(i);
        // A field counts as empty when null or an empty string. A failure throws before any
        // change, so the state and the buffer survive for another try.
        const bool empty = isNullValue(v) || (v.typeId() == QMetaType::QString && v.toString().isEmpty());
        if (d.required && empty)
            throw DbError(QStringLiteral("Field '%1' must have a value").arg(d.name));
    }
    int row = m_editRow;
    if (m_state == DataSetState::Insert) {
        // For example, with 4 rows the new record becomes row 4 with the next id.
        m_rows.append(m_editBuffer);
        m_ids.append(m_nextId++);
        row = int(m_rows.size()) - 1;
    } else {
        // An edited row keeps its position and its bookmark.
        m_rows[row] = m_editBuffer;
    }
    m_editBuffer.clear();
    m_editRow = -1;
    m_state = DataSetState::Browse;
    setCurrent(row);
    m_eof = m_bof = false;
    // The model compares row counts to tell an appended row from an edited one.
    emit rowChanged(row);
}

void DataSet::cancel()
{
    if (m_state != DataSetState::Edit && m_state != DataSetState::Insert)
        return;
    // The buffer is discarded; the position stays and no signal is sent.
    m_editBuffer.clear();
    m_editRow = -1;
    m_state = DataSetState::Browse;
}

void DataSet::deleteRecord()
{
    checkActive();
    if (m_state == DataSetState::Insert) {
        // Deleting during Insert only drops the unsaved record; no stored row is removed.
        cancel();   // the new record was never stored
        return;
    }
    if (m_rows.isEmpty())
        throw DbError(QStringLiteral("Cannot perform this operation on an empty dataset"));
    // A pending edit is discarded rather than posted before the row goes.
    cancel();
    const int row = m_current;
    m_rows.removeAt(row);
    m_ids.removeAt(row);
    m_current = -1;   // force the signal: the row under the index changed
    emit dataChanged();
    // The next row takes the deleted one's index, or the new last row when the last was deleted:
    // with 5 rows, deleting row 4 lands on 3 and deleting row 1 lands on the former row 2.
    setCurrent(m_rows.isEmpty() ? -1 : std::min(row, int(m_rows.size()) - 1));
    m_eof = m_bof = m_rows.isEmpty();
}

QVariant DataSet::value(int column) const
{
    if (column < 0 || column >= m_defs.size())
        return {};
    // While editing, reads come from the buffer, so Field getters see values not yet posted.
    if (m_state == DataSetState::Edit || m_state == DataSetState::Insert)
        return m_editBuffer.value(column);
    if (m_current < 0 || m_current >= m_rows.size())
        return {};
    return m_rows.at(m_current).value(column);
}

void DataSet::setValue(int column, const QVariant &v)
{
    if (m_state != DataSetState::Edit && m_state != DataSetState::Insert)
        throw DbError(QStringLiteral("Dataset not in edit or insert mode"));
    if (column < 0 || column >= m_defs.size())
        throw DbError(QStringLiteral("Field index %1 out of range").arg(column));
    const FieldType t = m_defs.at(column).type;
    // Fields of Unknown type store the value as given.
    m_editBuffer[column] = t == FieldType::Unknown ? v : convertToFieldType(v, t);
}

} // namespace db
