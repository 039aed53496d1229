#pragma once

#include "platform/db/field.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVector>

namespace db {

enum class DataSetState { Inactive, Browse, Edit, Insert };

// An in-memory result: the whole result of a statement held as rows of QVariant, with a
// current record, navigation, in-memory edit and post, and bookmarks. Edits are never
// written back to a database.
class DataSet : public QObject {
    Q_OBJECT
public:
    using Row = QVector<QVariant>;
    using Bookmark = qint64;   // stable identity of a row while the dataset stays open

    explicit DataSet(QObject *parent = nullptr);
    ~DataSet() override;

    // Structure and content.
    const QList<FieldDef> &fieldDefs() const { return m_defs; }
    QList<FieldDef> &fieldDefs() { return m_defs; }
    int fieldCount() const { return int(m_defs.size()); }
    void setData(const QList<FieldDef> &defs, QVector<Row> rows); // opens in Browse, at the first row
    const QVector<Row> &rows() const { return m_rows; }

    bool active() const { return m_state != DataSetState::Inactive; }
    DataSetState state() const { return m_state; }
    virtual void open();   // base: opens with the content given by setData
    virtual void close();  // drops the rows

    // Field lookup by name, ignoring case. fieldByName throws DbError
    // "Field '<name>' not found"; findField returns -1.
    Field fieldByName(const QString &name);
    int findField(const QString &name) const;
    Field field(int index);
    Field operator[](const QString &name) { return fieldByName(name); }

    // Navigation.
    int recordCount() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.isEmpty(); }
    int recNo() const { return m_current; }     // 0-based; -1 when empty
    // Leaving a record in edit or insert state posts it first.
    void first();
    void last();    // also sets eof(), as the classic dataset does
    void next();    // past the last row sets eof()
    void prior();
    void moveTo(int recNo);
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    // Locates the first row whose field equals value (strings compared exactly; numbers
    // numerically). Makes it current and returns true; false leaves the position.
    bool locate(const QString &fieldName, const QVariant &value);

    // Bookmarks.
    Bookmark bookmark() const;
    bool bookmarkValid(Bookmark b) const;
    void gotoBookmark(Bookmark b);   // throws DbError when the row is gone

    // In-memory editing.
    void edit();
    void append();     // new empty row at the end, Insert state
    void post();       // checks Required fields (DbError "Field '<name>' must have a value")
    void cancel();
    void deleteRecord();

    // Value of the current record (used by Field). setValue converts to the field's type
    // (whole-number fields round); throws DbError outside edit or insert state.
    QVariant value(int column) const;
    void setValue(int column, const QVariant &v);

signals:
    void dataChanged();        // rows replaced (open, close)
    void rowChanged(int row);  // one row posted
    void currentChanged(int row);

protected:
    QList<FieldDef> m_defs;
    QVector<Row> m_rows;
    QVector<Bookmark> m_ids;   // bookmark of each row
    Bookmark m_nextId = 1;
    int m_current = -1;
    bool m_eof = true;
    bool m_bof = true;
    DataSetState m_state = DataSetState::Inactive;
    Row m_editBuffer;
    int m_editRow = -1;

private:
    void checkBrowseMode();
    void checkActive() const;
    void setCurrent(int row);
};

} // namespace db
