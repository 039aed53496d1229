// The demo generator: deterministic files and a plausible plant.
#include "embedded/demodata.h"
#include "embedded/embeddedengine.h"

#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "platform/db/query.h"
#include "session/modulesettings.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Empty on a failed open; callers check for that so two unreadable files cannot compare equal.
QByteArray sha256(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex();
}

embedded::DemoOptions options(quint32 seed, int days)
{
    embedded::DemoOptions o;
    o.seed = seed;
    o.days = days;
    return o;
}

} // namespace

class TestDemoData : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void sameSeedGivesSameBytes();
    void otherSeedGivesOtherData();
    void refusesExistingFileUnlessOverwrite();
    void summaryIsPlausible();
    void dataInvariants_data();
    void dataInvariants();
    void typificationsCoverReportFamilies_data();
    void typificationsCoverReportFamilies();
    void logos_data();
    void logos();
    void roleAndUsers();
    void demoUserSeesItsCompaniesLines();

private:
    QVariant scalar(const QString &sql);

    QTemporaryDir m_dir;
    QString m_path;
    std::unique_ptr<db::Connection> m_conn;
    embedded::DemoSummary m_summary;
};

void TestDemoData::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // embedded::install runs before any database is created or opened in this suite.
    embedded::install();
    m_path = m_dir.filePath(QStringLiteral("demo.db"));
    // One database, seed 1 over 30 days, serves every test that only reads. It is opened as DEMO,
    // so permission functions answer for that user.
    m_summary = embedded::createDemoDatabase(m_path, session::rolePassword(), options(1, 30));
    m_conn = std::make_unique<db::Connection>(QStringLiteral("demotest"));
    m_conn->setParam(QStringLiteral("Database"), QStringLiteral("sqlite:") + m_path);
    m_conn->setParam(QStringLiteral("User_Name"), QStringLiteral("DEMO"));
    m_conn->open();
}

QVariant TestDemoData::scalar(const QString &sql)
{
    QSqlQuery q(m_conn->database());
    // A failed statement and a statement with no row both give a null QVariant, after a warning
    // that names the SQL.
    if (!q.exec(m_conn->engineText(sql)) || !q.next()) {
        qWarning("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
        return QVariant();
    }
    return q.value(0);
}

void TestDemoData::sameSeedGivesSameBytes()
{
    const QString a = m_dir.filePath(QStringLiteral("a.db"));
    const QString b = m_dir.filePath(QStringLiteral("b.db"));
    embedded::createDemoDatabase(a, session::rolePassword(), options(7, 4));
    embedded::createDemoDatabase(b, session::rolePassword(), options(7, 4));
    // Guards the comparison below: two empty hashes would compare equal.
    QVERIFY(!sha256(a).isEmpty());
    QCOMPARE(sha256(a), sha256(b));
}

void TestDemoData::otherSeedGivesOtherData()
{
    const QString a = m_dir.filePath(QStringLiteral("s1.db"));
    const QString b = m_dir.filePath(QStringLiteral("s2.db"));
    const auto sa = embedded::createDemoDatabase(a, session::rolePassword(), options(1, 4));
    const auto sb = embedded::createDemoDatabase(b, session::rolePassword(), options(2, 4));
    QVERIFY(sha256(a) != sha256(b));
    // Only the drawn data differ with the seed; the first and last days come out the same.
    QCOMPARE(sa.lastDay, sb.lastDay);   // the period is fixed, not drawn
}

void TestDemoData::refusesExistingFileUnlessOverwrite()
{
    const QString path = m_dir.filePath(QStringLiteral("existing.db"));
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("keep me");
    }
    // Without overwrite the generator throws db::DbError and leaves the existing file byte for
    // byte unchanged.
    QVERIFY_THROWS_EXCEPTION(db::DbError, embedded::createDemoDatabase(path, session::rolePassword(), options(1, 2)));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("keep me"));
    f.close();

    embedded::DemoOptions o = options(1, 2);
    o.overwrite = true;
    // With overwrite set, the same path is replaced and the new file holds lots.
    const auto s = embedded::createDemoDatabase(path, session::rolePassword(), o);
    QVERIFY(s.lots > 0);
    // No temporary file is left beside the database.
    QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral("*.partial")}, QDir::Files), QStringList());
}

void TestDemoData::summaryIsPlausible()
{
    const embedded::DemoSummary &s = m_summary;
    QCOMPARE(s.lastDay, QStringLiteral("2026-12-11"));
    QCOMPARE(s.firstDay, QStringLiteral("2026-11-12"));
    QCOMPARE(s.slaughterDays, 26);   // 30 calendar days without the Sundays
    QCOMPARE(s.companies, 4);
    QCOMPARE(s.activeSlaughterLines, 4);
    QCOMPARE(s.habilitations, 10);
    QCOMPARE(s.controlPoints, 7);
    // Bounds, not exact values: the averages depend on the drawn data, but the plant must look
    // plausible.
    QVERIFY2(s.headPerLot > 25 && s.headPerLot < 45, qPrintable(QString::number(s.headPerLot)));
    QCOMPARE(s.busiestLine, qint64(1));
    QVERIFY(s.maxHeadLineDay >= 700 && s.maxHeadLineDay <= 900);
    QVERIFY(s.lotsWithoutPens > 0);
    QVERIFY2(s.disqualifiedHalvesShare > 0.03 && s.disqualifiedHalvesShare < 0.15,
             qPrintable(QString::number(s.disqualifiedHalvesShare)));
    // summarize reads the finished file again; its animal count has to match the count the
    // generator reported.
    QCOMPARE(embedded::summarize(m_path).animals, s.animals);
    QVERIFY(s.toText().contains(QLatin1String("Disqualified halves")));
}

void TestDemoData::dataInvariants_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<qlonglong>("expected");

    // The GLOB shape of a canonical timestamp text: four-digit year, two-digit fields, one space,
    // seconds included.
    const char *canonical = "'[0-9][0-9][0-9][0-9]-[0-1][0-9]-[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-5][0-9]'";
    // Lot dates must have that shape and a midnight time, so comparisons with the slaughter day
    // match as text.
    QTest::newRow("lot dates canonical, midnight")
        << QStringLiteral("SELECT COUNT(*) FROM LOTE_ABATE WHERE NOT (DATA GLOB ") + QLatin1String(canonical)
               + QStringLiteral(") OR DATA NOT LIKE '%00:00:00'") << 0LL;
    QTest::newRow("event times canonical")
        << QStringLiteral("SELECT COUNT(*) FROM HISTORICO_ANOMALIA WHERE NOT (DATA_HORA GLOB %1)")
               .arg(QLatin1String(canonical)) << 0LL;
    QTest::newRow("record day is the lot's day")
        << QStringLiteral("SELECT COUNT(*) FROM REGISTRO_ABATE R JOIN LOTE_ABATE L"
                          " ON L.ID_LOTE_ABATE = R.ID_LOTE_ABATE WHERE R.DATA_ABATE <> L.DATA") << 0LL;
    QTest::newRow("every lot has animals")
        << QStringLiteral("SELECT COUNT(*) FROM LOTE_ABATE L WHERE NOT EXISTS"
                          " (SELECT 1 FROM REGISTRO_ABATE R WHERE R.ID_LOTE_ABATE = L.ID_LOTE_ABATE)") << 0LL;
    // In SQLite, strftime('%w') gives '0' for Sunday.
    QTest::newRow("no slaughter on Sundays")
        << QStringLiteral("SELECT COUNT(*) FROM LOTE_ABATE WHERE strftime('%w', DATA) = '0'") << 0LL;
    // Animals received in pens must equal the animals slaughtered or exceed them by one. Lots with
    // no pen rows have a null sum and are not checked.
    QTest::newRow("received covers slaughtered")
        << QStringLiteral("SELECT COUNT(*) FROM (SELECT L.ID_LOTE_ABATE,"
                          "  (SELECT SUM(QUANTIDADE) FROM LOTE_ABATE_CURRAL C WHERE C.ID_LOTE_ABATE = L.ID_LOTE_ABATE) RECEBIDO,"
                          "  (SELECT COUNT(*) FROM REGISTRO_ABATE R WHERE R.ID_LOTE_ABATE = L.ID_LOTE_ABATE) ABATIDO"
                          "  FROM LOTE_ABATE L) WHERE RECEBIDO IS NOT NULL AND (RECEBIDO < ABATIDO OR RECEBIDO > ABATIDO + 1)")
        << 0LL;
    // Counts events whose new habilitation has a lower PRIORIDADE than the previous one; there
    // must be none.
    QTest::newRow("events change habilitation only downwards")
        << QStringLiteral("SELECT COUNT(*) FROM HISTORICO_ANOMALIA H"
                          " JOIN DESTINO_ABATE A ON A.ID_DESTINO_ABATE = H.ID_HABILITACAO_ANTERIOR"
                          " JOIN DESTINO_ABATE B ON B.ID_DESTINO_ABATE = H.ID_HABILITACAO_ATUAL"
                          " WHERE B.PRIORIDADE < A.PRIORIDADE") << 0LL;
    QTest::newRow("bands are A, B or AB")
        << QStringLiteral("SELECT COUNT(*) FROM HISTORICO_ANOMALIA WHERE BANDA NOT IN ('A', 'B', 'AB')") << 0LL;
    // COUNT(*) > 0 gives 1 when at least one row exists, so the expected 1 means "present".
    QTest::newRow("one-side events exist")
        << QStringLiteral("SELECT COUNT(*) > 0 FROM HISTORICO_ANOMALIA WHERE BANDA = 'A'") << 1LL;
    QTest::newRow("both-side events exist")
        << QStringLiteral("SELECT COUNT(*) > 0 FROM HISTORICO_ANOMALIA WHERE BANDA = 'AB'") << 1LL;
    QTest::newRow("side A procedence without side B")
        << QStringLiteral("SELECT COUNT(*) > 0 FROM REGISTRO_ABATE WHERE PROCEDENCIA_CAMARA IS NOT NULL"
                          " AND PROCEDENCIA_CAMARA_B IS NULL") << 1LL;
    QTest::newRow("no empty texts")
        << QStringLiteral("SELECT COUNT(*) FROM LINHA_PRODUCAO WHERE SIF = '' OR LOCAL_PRODUCAO = ''") << 0LL;
    // Exactly one active line of process 'M' has a SIF but no place, a case the reports must
    // handle.
    QTest::newRow("line with SIF but no place")
        << QStringLiteral("SELECT COUNT(*) FROM LINHA_PRODUCAO WHERE SIF IS NOT NULL AND LOCAL_PRODUCAO IS NULL"
                          " AND ATIVA = 1 AND TIPO_PROCESSO = 'M'") << 1LL;
    QTest::newRow("emission date company") << QStringLiteral(
        "SELECT COUNT(*) FROM PARAMETROS WHERE CODIGO_EMPRESA = 1 AND DATA_EMISSAO_RELATORIO = 1") << 1LL;
    QTest::newRow("company with two parameter rows") << QStringLiteral(
        "SELECT COUNT(*) FROM PARAMETROS WHERE CODIGO_EMPRESA = 2") << 2LL;
    // Distinct habilitation codes per line and slaughter day, taking the record's procedence and
    // falling back to the lot's destination. No line-day may have more than 10.
    QTest::newRow("header rows of a line-day fit the stored columns")
        << QStringLiteral("SELECT MAX(N) FROM (SELECT COUNT(DISTINCT COALESCE(D.SIGLA, D2.SIGLA)) N"
                          " FROM REGISTRO_ABATE R JOIN LOTE_ABATE L ON L.ID_LOTE_ABATE = R.ID_LOTE_ABATE"
                          " JOIN ORDEM_COMPRA_GADO OC ON OC.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO"
                          " LEFT JOIN DESTINO_ABATE D ON D.ID_DESTINO_ABATE = R.PROCEDENCIA_CAMARA"
                          " JOIN DESTINO_ABATE D2 ON D2.ID_DESTINO_ABATE = L.ID_DESTINO_ABATE"
                          " GROUP BY OC.ID_LINHA_PRODUCAO, R.DATA_ABATE) WHERE N > 10") << 0LL;
}

void TestDemoData::dataInvariants()
{
    QFETCH(QString, sql);
    QFETCH(qlonglong, expected);
    const QVariant v = scalar(sql);
    // A null result, such as MAX over no rows, counts as 0.
    QCOMPARE(v.isNull() ? 0LL : v.toLongLong(), expected);
}

void TestDemoData::typificationsCoverReportFamilies_data()
{
    // The families the report's disqualification columns tell apart.
    QTest::addColumn<QString>("condition");
    QTest::newRow("rendering") << "T.GRAXARIA = 1";
    QTest::newRow("condemned, not seized") << "T.GRAXARIA = 0 AND T.CONDENACAO = 1";
    QTest::newRow("held") << "T.GRAXARIA IN (2, 3) AND T.CONDENACAO = 1";
    QTest::newRow("held and released") << "T.GRAXARIA IN (2, 3) AND T.CONDENACAO = 0";
    QTest::newRow("normal") << "T.GRAXARIA = 0 AND T.CONDENACAO = 0";
}

// Each family must appear on side A or side B of a record. When the typification has a
// disqualification motive, the record also needs a DIF event with that same motive.
void TestDemoData::typificationsCoverReportFamilies()
{
    QFETCH(QString, condition);
    // Used in the data, with a matching event at DIF for the same motive.
    const QString sql = QStringLiteral(
        "SELECT COUNT(*) FROM REGISTRO_ABATE R"
        " JOIN VORTA_PEC.TIPIFICACAO_GADO T ON T.ID_TIPIFICACAO_GADO IN (R.ID_TIPIFICACAO, R.ID_TIPIFICACAO_B)"
        " WHERE %1 AND (T.MOTIVO_DESCLASSIFICACAO IS NULL OR EXISTS (SELECT 1 FROM HISTORICO_ANOMALIA H"
        "   WHERE H.ID_REGISTRO_ABATE = R.ID_REGISTRO_ABATE AND H.PONTO_CONTROLE = 'DIF'"
        "     AND H.MOTIVO_DESCLASSIFICACAO = T.MOTIVO_DESCLASSIFICACAO))").arg(condition);
    QVERIFY(scalar(sql).toLongLong() > 0);
}

void TestDemoData::logos_data()
{
    QTest::addColumn<int>("company");
    QTest::addColumn<bool>("hasLogo");
    QTest::addColumn<bool>("readsAsBmp");
    QTest::newRow("bitmap") << 1 << true << true;
    QTest::newRow("png") << 2 << true << false;
    QTest::newRow("none") << 3 << false << false;
}

void TestDemoData::logos()
{
    QFETCH(int, company);
    QFETCH(bool, hasLogo);
    QFETCH(bool, readsAsBmp);
    const QVariant logo = scalar(QStringLiteral("SELECT LOGOTIPO FROM VORTA_FIS.EMPRESA WHERE CODIGO_EMPRESA = %1").arg(company));
    QCOMPARE(!logo.isNull(), hasLogo);
    // A null logo gives empty bytes, which read as a null image, so the "none" row expects no
    // bitmap.
    QByteArray bytes = logo.toByteArray();
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer, "bmp");
    // With detection off, only a real BMP decodes, so the PNG logo counts as not a bitmap.
    reader.setAutoDetectImageFormat(false);
    const QImage image = reader.read();
    QCOMPARE(!image.isNull(), readsAsBmp);
    if (readsAsBmp)
        QCOMPARE(image.size(), QSize(240, 90));
}

void TestDemoData::roleAndUsers()
{
    // The stored value is the hash of the role password. The next lines check that the clear text
    // appears nowhere in the file, and that SET_ROLE with it returns 0.
    QCOMPARE(scalar(QStringLiteral("SELECT SENHA_SHA256 FROM VORTA.ROLE_SENHA WHERE ROLE = 'VORTA_USER'")).toString(),
             embedded::passwordHash(QStringLiteral("KTQ334712295E9NDH0786KM220198")));
    QFile f(m_path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(!f.readAll().contains("KTQ334712295E9NDH0786KM220198"));   // never the clear text
    QCOMPARE(scalar(QStringLiteral("SELECT SET_ROLE('VORTA_USER', 'KTQ334712295E9NDH0786KM220198')")).toInt(), 0);
    // As DEMO, company 3 is not permitted and company 1 is.
    QCOMPARE(scalar(QStringLiteral("SELECT PERMISSAO_EMPRESA(3)")).toInt(), 0);
    QCOMPARE(scalar(QStringLiteral("SELECT PERMISSAO_EMPRESA(1)")).toInt(), 1);
}

void TestDemoData::demoUserSeesItsCompaniesLines()
{
    db::Query q(*m_conn);
    q.setSql(QStringLiteral("SELECT L.ID_LINHA_PRODUCAO FROM VORTA_PCP.LINHA_PRODUCAO L"
                            " WHERE L.ATIVA = 1 AND L.TIPO_PROCESSO = 'M'"
                            " AND PERMISSAO_EMPRESA(L.CODIGO_EMPRESA) = 1 ORDER BY 1"));
    q.open();
    QList<int> ids;
    for (q.first(); !q.eof(); q.next())
        ids << int(q.fieldByName(QStringLiteral("ID_LINHA_PRODUCAO")).asInteger());
    QCOMPARE(ids, (QList<int>{1, 2, 5}));
}

QTEST_GUILESS_MAIN(TestDemoData)
#include "tst_demodata.moc"
