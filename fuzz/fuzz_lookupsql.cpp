// The lookup dialogs' search statement on an embedded database: for any column, operator,
// case mode and typed text, the statement text stays the dialog's own (the text is bound),
// and the rows it finds are those of the same comparison written with a quoted literal
// (an empty text compared by =, <, ... finds none, as on the production engine), or the
// text is refused because it is not valid Unicode.
#include "fuzztarget.h"

#include "embedded/embeddedengine.h"
#include "logic/lookupsql.h"
#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "platform/db/query.h"

#include <QCoreApplication>
#include <QTemporaryDir>

using namespace lookup;

namespace {

// Kept to the end of the process: Qt's SQL registry is gone before static destructors run.
db::Connection *g_connection = nullptr;
const QString kBase = QStringLiteral("SELECT ID, C, N FROM FUZZ_BUSCA");

QList<qint64> rowIds(const QStringList &lines, const QVariant &bound, QString *error)
{
    db::Query q(*g_connection);
    q.setSql(lines);
    q.bindValue(kSearchParam, bound);
    QList<qint64> ids;
    try {
        q.open();
        for (const auto &row : q.rows())
            ids << row.value(0).toLongLong();
    } catch (const db::DbError &e) {
        *error = e.message();
    }
    return ids;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    static QTemporaryDir dir;
    embedded::install();
    g_connection = new db::Connection(QStringLiteral("fuzz_lookup"));
    g_connection->setParam(QStringLiteral("Database"),
                           QStringLiteral("sqlite:") + dir.filePath(QStringLiteral("fuzz.db")));
    g_connection->setCreateIfMissing(true);
    g_connection->setReadOnly(false);
    db::Query create(*g_connection);
    create.setSql(QStringLiteral("CREATE TABLE FUZZ_BUSCA (ID INTEGER PRIMARY KEY, C VARCHAR2(40), N NUMBER)"));
    create.execute();
    const QStringList values = {
        QString(), QStringLiteral(""), QStringLiteral("BOI"), QStringLiteral("boi"),
        QStringLiteral("PAU D'ARCO"), QStringLiteral("AÇÃO"), QStringLiteral("ação"),
        QStringLiteral("%"), QStringLiteral("_"), QStringLiteral("a%b_c"),
        QStringLiteral("x' OR '1'='1"), QStringLiteral("\U0001F402"), QStringLiteral(" lead"),
        QStringLiteral("10"), QStringLiteral("9"), QStringLiteral("-1.5"), QStringLiteral("ß"),
        QStringLiteral("İ"), QStringLiteral("\uFB01"), QStringLiteral("/* Clausula ORDER BY */"),
    };
    for (int i = 0; i < values.size(); ++i) {
        db::Query insert(*g_connection);
        insert.setSql(QStringLiteral("INSERT INTO FUZZ_BUSCA VALUES (:ID, :C, :N)"));
        insert.bindValue(QStringLiteral("ID"), i + 1);
        insert.bindValue(QStringLiteral("C"), values.at(i));
        insert.bindValue(QStringLiteral("N"), i % 4 == 0 ? QVariant() : QVariant(i * 2.5 - 10));
        insert.execute();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Input in(data, size);
    const QStringList ops = operatorItems();
    const QString op = ops.at(in.byte() % ops.size());
    const CaseMode mode = CaseMode(in.byte() % 3);
    const QString column = (in.byte() & 1) ? QStringLiteral("N") : QStringLiteral("C");
    const QString text = in.restAsUtf16();

    BoundText where;
    try {
        where = whereLine(column, op, text, mode);
    } catch (const InvalidSearchText &) {
        if (QStringView(text).isValidUtf16())
            fuzz::fail("valid text refused", text);
        return 0;
    }
    if (!QStringView(text).isValidUtf16())
        fuzz::fail("text that is not valid Unicode accepted", text);

    const bool likeOp = op == QLatin1String("Contendo") || op == QLatin1String("Iniciado")
        || op == QLatin1String("Finalizado");
    const QString expectedSql = QLatin1String("WHERE ") + columnExpression(column, mode)
        + (likeOp ? QLatin1String(" LIKE") : QLatin1Char(' ') + op)
        + QLatin1String(" :") + kSearchParam + QLatin1Char(' ');
    if (where.sql != expectedSql)
        fuzz::fail("the statement text depends on the typed text", where.sql);

    QStringList lines = singleBaseLines(kBase, QStringLiteral("ID"));
    putWhereLine(lines, where.sql);
    QString boundError;
    const QList<qint64> bound = rowIds(lines, where.value, &boundError);
    if (!boundError.isEmpty())
        fuzz::fail("the bound comparison failed", boundError);

    const QString value = trimBlanks(searchValue(text, mode));
    if (value.isEmpty() && !likeOp) {
        if (!bound.isEmpty())
            fuzz::fail("an empty text compared by an operator found rows");
        return 0;
    }
    QStringList literal = singleBaseLines(kBase, QStringLiteral("ID"));
    putWhereLine(literal, QLatin1String("WHERE ") + columnExpression(column, mode) + QLatin1Char(' ')
                              + predicate(op, searchValue(text, mode)));
    QString literalError;
    const QList<qint64> reference = rowIds(literal, QVariant(), &literalError);
    // A literal can fail where a bound value cannot (a NUL character ends the statement
    // text); then there is nothing to compare.
    if (literalError.isEmpty() && reference != bound) {
        QString detail = literal.join(QLatin1Char('\n')) + QLatin1String("\nliteral:");
        for (qint64 id : reference)
            detail += QLatin1Char(' ') + QString::number(id);
        detail += QLatin1String("\nbound:");
        for (qint64 id : bound)
            detail += QLatin1Char(' ') + QString::number(id);
        fuzz::fail("the bound comparison finds other rows than the literal one", detail);
    }
    return 0;
}
