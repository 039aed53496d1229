/*
 * Qt Test suite for the in-memory DataSet and the classes built on it. It covers cursor
 * navigation, case-insensitive field lookup, typed field readers, the Browse/Edit/Insert states
 * with post and cancel, bookmarks, locate, provider flags, ClientDataSet copying a Query's result,
 * and DataSetModel tracking dataset signals. initTestCase_data makes Qt Test rerun the whole suite
 * once per driver row, and init selects that row's driver before every test function. Most tests
 * start from the three-row dataset built by fillLots, then check positions, stored rows, DbError
 * messages and emitted signals.
 */
#include "dbfixture.h"

#include "platform/db/clientdataset.h"
#include "platform/db/datasetmodel.h"
#include "platform/db/dberror.h"

#include <QSignalSpy>
#include <QtTest>

using namespace Qt::StringLiterals;
using db::DataSet;
using db::DbError;
using db::FieldDef;
using db::FieldType;

namespace {

// Sets only name and type; every other FieldDef member keeps its default, which
// providerFlagDefaults then inspects through the dataset.
FieldDef def(const QString &name, FieldType type)
{
    FieldDef d;
    d.name = name;
    d.type = type;
    return d;
}

// Three lots: CODIGO (Int32), LOTE (String), QTDE (Double).
void fillLots(DataSet &ds)
{
    // The second field is defined as mixed-case "Lote", so lookups by "LOTE" or "lote" test
    // case-insensitive matching, while messages and headers echo "Lote". Row 2's "a-01" differs
    // from row 1 only in case, and row 3's null QTDE feeds the null-reading and null-locate cases.
    ds.setData({def(u"CODIGO"_s, FieldType::Int32), def(u"Lote"_s, FieldType::String),
                def(u"QTDE"_s, FieldType::Double)},
               {{1, u"A-01"_s, 18.0}, {2, u"a-01"_s, 38.5}, {3, u"B-07"_s, QVariant()}});
}

// Returns the DbError message, or an empty string when f throws nothing, so an empty result means
// success. Other exception types are not caught.
QString errorOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const DbError &e) {
        return e.message();
    }
    return {};
}

} // namespace

class TestDataSet : public QObject {
    Q_OBJECT
private slots:
    // Each row added here is a global data row, so every test below runs once per driver.
    void initTestCase_data() { dbtest::addDriverRows(); }
    void init() { DBTEST_USE_DRIVER(); }
    void navigation();
    void navigationOnEmpty();
    void fieldLookup_data();
    void fieldLookup();
    void fieldReaders();
    void editPostCancel();
    void appendAndDelete();
    void leavingRecordPosts();
    void requiredCheckedOnPost();
    void setValueOutsideEdit();
    void bookmarksSurviveOtherEdits();
    void locate_data();
    void locate();
    void providerFlagDefaults();
    void clientDataSetCopiesProvider();
    void clientDataSetWithoutProvider();
    void modelFollowsDataSet();
};

void TestDataSet::navigation()
{
    DataSet ds;
    fillLots(ds);
    QVERIFY(ds.active());
    QCOMPARE(ds.recordCount(), 3);
    QCOMPARE(ds.recNo(), 0);
    QVERIFY(ds.bof());
    QVERIFY(!ds.eof());

    QList<int> seen;
    // The loop stops only after next() on the last row raises eof. recNo stays at 2, because eof
    // is a flag and not a past-the-end position.
    for (ds.first(); !ds.eof(); ds.next())
        seen << int(ds.fieldByName(u"CODIGO"_s).asInteger());
    QCOMPARE(seen, QList<int>({1, 2, 3}));
    QCOMPARE(ds.recNo(), 2);   // stays on the last row

    ds.prior();
    QCOMPARE(ds.recNo(), 1);
    QVERIFY(!ds.eof() && !ds.bof());
    ds.first();
    // prior() on the first row sets bof and leaves recNo at 0 instead of going to -1.
    ds.prior();
    QVERIFY(ds.bof());
    QCOMPARE(ds.recNo(), 0);

    ds.last();
    QCOMPARE(ds.recNo(), 2);
    // last() sets eof at once, without a further next().
    QVERIFY(ds.eof());
    ds.moveTo(1);
    QCOMPARE(ds.fieldByName(u"lote"_s).asString(), u"a-01"_s);
    // Valid positions are 0..2, so moving to 3 throws, and the next check shows the cursor stays
    // on row 1.
    QVERIFY_THROWS_EXCEPTION(DbError, ds.moveTo(3));
    QCOMPARE(ds.recNo(), 1);

    ds.close();
    QVERIFY(!ds.active());
    QCOMPARE(ds.recordCount(), 0);
    // After close, fieldByName still succeeds and yields a field that reads as null.
    QVERIFY(ds.fieldByName(u"CODIGO"_s).isNull());
}

void TestDataSet::navigationOnEmpty()
{
    DataSet ds;
    ds.setData({def(u"A"_s, FieldType::String)}, {});
    QVERIFY(ds.isEmpty());
    QVERIFY(ds.eof() && ds.bof());
    // An empty dataset has no current row: recNo is -1, and bof and eof are both true.
    QCOMPARE(ds.recNo(), -1);
    ds.next();
    ds.last();
    ds.prior();
    QVERIFY(ds.eof() && ds.bof());
    // With no current row, bookmark() returns 0.
    QCOMPARE(ds.bookmark(), DataSet::Bookmark(0));
    QVERIFY(ds.fieldByName(u"A"_s).isNull());
    QCOMPARE(ds.fieldByName(u"A"_s).asString(), QString());
    // Deleting with no current row throws instead of doing nothing.
    QVERIFY_THROWS_EXCEPTION(DbError, ds.deleteRecord());
}

void TestDataSet::fieldLookup_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("index");
    QTest::newRow("exact") << "CODIGO" << 0;
    QTest::newRow("lower case") << "codigo" << 0;
    QTest::newRow("mixed-case field, upper asked") << "LOTE" << 1;
    QTest::newRow("unknown") << "Coluna20" << -1;
    // Matching uses the whole name, so a prefix or an empty name gives -1.
    QTest::newRow("prefix only") << "COD" << -1;
    QTest::newRow("empty") << "" << -1;
}

void TestDataSet::fieldLookup()
{
    QFETCH(QString, name);
    QFETCH(int, index);
    DataSet ds;
    fillLots(ds);
    QCOMPARE(ds.findField(name), index);
    // An unknown name gives -1 from findField, but fieldByName throws, quoting the name exactly as
    // it was asked.
    const QString error = errorOf([&] { ds.fieldByName(name); });
    if (index >= 0) {
        QVERIFY(error.isEmpty());
        QCOMPARE(ds[name].index(), index);
    } else {
        QCOMPARE(error, u"Field '%1' not found"_s.arg(name));
    }
}

void TestDataSet::fieldReaders()
{
    DataSet ds;
    ds.setData({def(u"N"_s, FieldType::Double), def(u"D"_s, FieldType::DateTimeStamp),
                def(u"S"_s, FieldType::String), def(u"I"_s, FieldType::Int16)},
               {{2.5, QDateTime(QDate(2025, 12, 14), QTime(0, 0)), u"12"_s, 7},
                {QVariant(), QDateTime(QDate(2025, 12, 14), QTime(6, 5, 4)), QVariant(), QVariant()}});
    QCOMPARE(ds[u"N"_s].asFloat(), 2.5);
    // 2.5 reads as 3, so asInteger rounds rather than truncates.
    QCOMPARE(ds[u"N"_s].asInteger(), 3);
    QCOMPARE(ds[u"N"_s].asString(), u"2.5"_s);
    // The string "12" is parsed as a number when read as a float.
    QCOMPARE(ds[u"S"_s].asFloat(), 12.0);
    QCOMPARE(ds[u"I"_s].asString(), u"7"_s);
    QCOMPARE(ds[u"D"_s].asString(), u"14/12/2025"_s);
    ds.next();
    QVERIFY(ds[u"N"_s].isNull());
    // Null values read as 0 or an empty string rather than throwing.
    QCOMPARE(ds[u"N"_s].asFloat(), 0.0);
    QCOMPARE(ds[u"I"_s].asInteger(), 0);
    QCOMPARE(ds[u"S"_s].asString(), QString());
    QCOMPARE(ds[u"D"_s].asString(), u"14/12/2025 06:05:04"_s);
}

void TestDataSet::editPostCancel()
{
    DataSet ds;
    fillLots(ds);
    // rowChanged carries the row index. It fires once per successful post and never on cancel.
    QSignalSpy posted(&ds, &DataSet::rowChanged);
    ds.moveTo(1);
    ds.edit();
    QCOMPARE(ds.state(), db::DataSetState::Edit);
    ds[u"QTDE"_s].setAsFloat(0.5);
    // Writing 41.6 into the Int32 field stores 42, as checked after post.
    ds[u"CODIGO"_s].setValue(41.6);   // whole-number field rounds
    QCOMPARE(ds[u"QTDE"_s].asFloat(), 0.5);
    // Field writes go to an edit buffer; rows() changes only when post() runs.
    QCOMPARE(ds.rows().at(1).at(2).toDouble(), 38.5);   // not stored before post
    ds.post();
    QCOMPARE(ds.state(), db::DataSetState::Browse);
    QCOMPARE(ds.rows().at(1).at(2).toDouble(), 0.5);
    QCOMPARE(ds.rows().at(1).at(0), QVariant(42));
    QCOMPARE(posted.count(), 1);
    QCOMPARE(posted.at(0).at(0).toInt(), 1);

    ds.edit();
    ds[u"LOTE"_s].setAsString(u"changed"_s);
    // cancel discards the buffer, so LOTE reads its stored "a-01" and no signal is emitted.
    ds.cancel();
    QCOMPARE(ds[u"LOTE"_s].asString(), u"a-01"_s);
    QCOMPARE(posted.count(), 1);
}

void TestDataSet::appendAndDelete()
{
    DataSet ds;
    fillLots(ds);
    // append enters Insert with every field null. post adds the row at the end and makes it
    // current (recNo 3 of 4).
    ds.append();
    QCOMPARE(ds.state(), db::DataSetState::Insert);
    QVERIFY(ds[u"CODIGO"_s].isNull());
    ds[u"CODIGO"_s].setValue(4);
    ds.post();
    QCOMPARE(ds.recordCount(), 4);
    QCOMPARE(ds.recNo(), 3);
    QCOMPARE(ds[u"CODIGO"_s].asInteger(), 4);

    ds.append();
    // Cancelling an append adds no row.
    ds.cancel();
    QCOMPARE(ds.recordCount(), 4);

    ds.moveTo(3);
    ds.deleteRecord();
    QCOMPARE(ds.recordCount(), 3);
    QCOMPARE(ds.recNo(), 2);   // the last row deleted: its predecessor becomes current
    ds.first();
    // Deleting row 0 moves the next row (CODIGO 2) into position 0 as the current row.
    ds.deleteRecord();
    QCOMPARE(ds[u"CODIGO"_s].asInteger(), 2);

    // Editing an empty dataset starts a new record.
    DataSet empty;
    empty.setData({def(u"A"_s, FieldType::Int32)}, {});
    // edit() on an empty dataset goes to Insert instead of failing.
    empty.edit();
    QCOMPARE(empty.state(), db::DataSetState::Insert);
    empty[u"A"_s].setValue(1);
    empty.post();
    QCOMPARE(empty.recordCount(), 1);
}

void TestDataSet::leavingRecordPosts()
{
    DataSet ds;
    fillLots(ds);
    ds.edit();
    ds[u"QTDE"_s].setAsFloat(1.5);
    // Moving while in Edit posts the pending change first, then moves, leaving Browse.
    ds.next();
    QCOMPARE(ds.state(), db::DataSetState::Browse);
    QCOMPARE(ds.rows().at(0).at(2).toDouble(), 1.5);
    QCOMPARE(ds.recNo(), 1);
}

void TestDataSet::requiredCheckedOnPost()
{
    DataSet ds;
    fillLots(ds);
    // The field is found case-insensitively, but the error names it as defined ("Lote").
    ds[u"lote"_s].setRequired(true);
    ds.edit();
    // An empty string counts as missing a value for a required field.
    ds[u"LOTE"_s].setAsString(QString());
    QCOMPARE(errorOf([&] { ds.post(); }), u"Field 'Lote' must have a value"_s);
    // A refused post keeps Edit state and the buffer, so the value can be corrected and posted.
    QCOMPARE(ds.state(), db::DataSetState::Edit);
    ds[u"LOTE"_s].setAsString(u"C-1"_s);
    ds.post();
    QCOMPARE(ds.rows().at(0).at(1).toString(), u"C-1"_s);

    ds.moveTo(2);   // a null in a required field is refused too
    ds[u"QTDE"_s].setRequired(true);
    ds.edit();
    QCOMPARE(errorOf([&] { ds.post(); }), u"Field 'QTDE' must have a value"_s);
    // cancel leaves Edit after the refused post.
    ds.cancel();
}

void TestDataSet::setValueOutsideEdit()
{
    DataSet ds;
    fillLots(ds);
    // A write in Browse state throws, and the stored 18.0 is kept.
    QCOMPARE(errorOf([&] { ds[u"QTDE"_s].setAsFloat(1); }), u"Dataset not in edit or insert mode"_s);
    QCOMPARE(ds[u"QTDE"_s].asFloat(), 18.0);
}

void TestDataSet::bookmarksSurviveOtherEdits()
{
    DataSet ds;
    fillLots(ds);
    ds.moveTo(2);
    const DataSet::Bookmark third = ds.bookmark();
    ds.first();
    const DataSet::Bookmark first = ds.bookmark();
    QVERIFY(third != first);

    ds.moveTo(1);
    // Deleting row 1 moves CODIGO 3 to index 1, yet the bookmark still finds it, so bookmarks
    // follow rows rather than positions.
    ds.deleteRecord();   // a row before the bookmarked one
    ds.append();
    ds[u"CODIGO"_s].setValue(9);
    ds.post();
    ds.first();
    ds.edit();
    ds[u"QTDE"_s].setAsFloat(3);
    ds.post();

    QVERIFY(ds.bookmarkValid(third));
    ds.gotoBookmark(third);
    QCOMPARE(ds[u"CODIGO"_s].asInteger(), 3);
    QCOMPARE(ds.bookmark(), third);

    ds.gotoBookmark(first);
    ds.deleteRecord();
    // A deleted row's bookmark becomes invalid, and jumping to it throws.
    QVERIFY(!ds.bookmarkValid(first));
    QVERIFY_THROWS_EXCEPTION(DbError, ds.gotoBookmark(first));

    // Bookmarks of rows from an earlier opening do not name rows of a new one.
    const DataSet::Bookmark old = ds.bookmark();
    // Reloading starts a new opening, so the earlier bookmark no longer names any row.
    fillLots(ds);
    QVERIFY(!ds.bookmarkValid(old));
}

void TestDataSet::locate_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("row");   // -1: not found, position kept
    // The searched value is compared as the field's type: 2.0 matches Int32 2, and text "3"
    // matches 3.
    QTest::newRow("int as double") << "CODIGO" << QVariant(2.0) << 1;
    QTest::newRow("int as text") << "codigo" << QVariant(u"3"_s) << 2;
    // Strings match exactly and case-sensitively: "a-01" finds row 1, not row 0's "A-01".
    QTest::newRow("string is case-sensitive") << "LOTE" << QVariant(u"a-01"_s) << 1;
    QTest::newRow("string exact only") << "LOTE" << QVariant(u"A-0"_s) << -1;
    QTest::newRow("double") << "QTDE" << QVariant(38.5) << 1;
    // An invalid QVariant matches the null QTDE in row 2.
    QTest::newRow("null") << "QTDE" << QVariant() << 2;
    QTest::newRow("missing") << "CODIGO" << QVariant(99) << -1;
}

void TestDataSet::locate()
{
    QFETCH(QString, field);
    QFETCH(QVariant, value);
    QFETCH(int, row);
    DataSet ds;
    fillLots(ds);
    // Starting on row 1 lets a failed search show that the position is kept.
    ds.moveTo(1);
    QCOMPARE(ds.locate(field, value), row >= 0);
    QCOMPARE(ds.recNo(), row >= 0 ? row : 1);
}

void TestDataSet::providerFlagDefaults()
{
    DataSet ds;
    fillLots(ds);
    const db::Field f = ds[u"CODIGO"_s];
    // Fresh fields default to pfInUpdate and pfInWhere, not pfInKey, not required, with
    // displayLabel equal to the name.
    QVERIFY(f.providerFlags().testFlag(db::pfInUpdate));
    QVERIFY(f.providerFlags().testFlag(db::pfInWhere));
    QVERIFY(!f.providerFlags().testFlag(db::pfInKey));
    QVERIFY(!f.required());
    QCOMPARE(f.def().displayLabel, u"CODIGO"_s);
}

void TestDataSet::clientDataSetCopiesProvider()
{
    DBTEST_SQLITE_TEXT();
    TestDatabase file({u"CREATE TABLE lote (id NUMBER(8), sigla VARCHAR2(5))"_s,
                     u"INSERT INTO lote VALUES (10, 'CN')"_s, u"INSERT INTO lote VALUES (20, 'UE')"_s});
    auto c = file.connect();
    db::Query q(*c);
    // COLUNA1 is a computed column, giving an editable field that has no table column.
    q.setSql(u"SELECT id, sigla, 0 AS COLUNA1 FROM lote WHERE id >= :ID ORDER BY id"_s);
    q.bindFloat(u"ID"_s, 10);
    q.open();
    // Flags are set after open, since open builds the fields.
    q[u"ID"_s].setProviderFlags(db::pfInUpdate | db::pfInWhere | db::pfInKey);
    // Captured before close so later checks can compare against the provider's definitions.
    const QList<FieldDef> providerDefs = q.fieldDefs();
    q.close();

    db::ClientDataSet cds;
    cds.setProvider(&q);
    cds.setUpdateMode(db::ClientDataSet::UpdateMode::WhereKeyOnly);
    // The provider reopens with default flags; set them on each opening, as a form does.
    QObject::connect(&q, &DataSet::dataChanged, &q, [&] {
        if (q.active())
            q[u"ID"_s].setProviderFlags(providerDefs.at(0).providerFlags);
    });
    // open fills the client from the provider and leaves the provider closed, as the next check
    // confirms.
    cds.open();
    QVERIFY(!q.active());
    QCOMPARE(cds.recordCount(), 2);
    // The provider's types (NUMBER(8) is Int32 on the embedded engine; SQLite's ODBC driver
    // reports it as text).
    QCOMPARE(cds[u"id"_s].dataType(), providerDefs.at(0).type);
    if (dbtest::driver() == dbtest::kSqlite)
        QCOMPARE(cds[u"id"_s].dataType(), FieldType::Int32);
    // pfInKey reaches the client because the dataChanged handler reapplies it when the provider
    // reopens.
    QVERIFY(cds[u"ID"_s].providerFlags().testFlag(db::pfInKey));
    QVERIFY(!cds[u"SIGLA"_s].providerFlags().testFlag(db::pfInKey));

    cds.last();
    cds.edit();
    cds[u"COLUNA1"_s].setAsFloat(1.5);
    cds.post();
    QCOMPARE(cds[u"COLUNA1"_s].asFloat(), 1.5);

    // Edits stay in memory: the database is untouched and a refresh brings back its rows.
    cds.refresh();
    cds.last();
    // refresh reloads from the provider, dropping the in-memory 1.5 and restoring the database's
    // 0.
    QCOMPARE(cds[u"COLUNA1"_s].asFloat(), 0.0);
    QCOMPARE(cds[u"SIGLA"_s].asString(), u"UE"_s);
}

void TestDataSet::clientDataSetWithoutProvider()
{
    DBTEST_SQLITE_TEXT();
    db::ClientDataSet cds;
    // Opening with no provider throws and leaves the client inactive.
    QCOMPARE(errorOf([&] { cds.open(); }), u"Missing data provider"_s);
    QVERIFY(!cds.active());

    // A failing provider query leaves both closed and reports the database's message.
    TestDatabase file({});
    auto c = file.connect();
    db::Query q(*c);
    q.setSql(u"SELECT * FROM nope"_s);
    cds.setProvider(&q);
    // The database's own error text is passed through in the DbError message.
    QVERIFY(errorOf([&] { cds.open(); }).contains(u"no such table"_s));
    QVERIFY(!cds.active());
    QVERIFY(!q.active());
}

void TestDataSet::modelFollowsDataSet()
{
    DataSet ds;
    db::DataSetModel model(&ds);
    // A model over an unopened dataset reports no rows.
    QCOMPARE(model.rowCount(), 0);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);

    fillLots(ds);
    // Loading data emits exactly one modelReset.
    QCOMPARE(resets.count(), 1);
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(model.columnCount(), 3);
    // Headers use the field name as defined, "Lote".
    QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), u"Lote"_s);
    QCOMPARE(model.data(model.index(1, 2)), QVariant(38.5));   // the value as held
    // A null value is returned as an invalid QVariant.
    QVERIFY(!model.data(model.index(2, 2)).isValid());
    // Numeric columns are right-aligned and vertically centred.
    QCOMPARE(model.data(model.index(0, 2), Qt::TextAlignmentRole).toInt(),
             int(Qt::AlignRight | Qt::AlignVCenter));

    ds.moveTo(1);
    ds.edit();
    ds[u"QTDE"_s].setAsFloat(0.5);
    ds.post();
    // Posting an edit emits one dataChanged for row 1 rather than a reset.
    QCOMPARE(changes.count(), 1);
    QCOMPARE(changes.at(0).at(0).toModelIndex().row(), 1);
    QCOMPARE(model.data(model.index(1, 2)), QVariant(0.5));

    ds.append();
    // Posting an appended row changes the row count, which emits a reset.
    ds.post();
    QCOMPARE(resets.count(), 2);
    QCOMPARE(model.rowCount(), 4);

    ds.close();
    // Closing the dataset resets the model to zero rows.
    QCOMPARE(resets.count(), 3);
    QCOMPARE(model.rowCount(), 0);
}

// Supplies main() with a QCoreApplication. The moc include is needed because the Q_OBJECT class is
// declared in this .cpp file.
QTEST_GUILESS_MAIN(TestDataSet)
#include "tst_db_dataset.moc"
