// The r101 tool's pdf and matrix commands: output formats, and clear errors with a
// non-zero exit for the failures a user meets.

#include "r101fixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>

class TestR101Cli : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_path;

    struct Result {
        int exitCode = -1;
        QByteArray out;
        QString err;
    };

    Result r101(const QStringList &args)
    {
        QProcess p;
        p.start(QStringLiteral(R101_TOOL_PATH), args);
        if (!p.waitForFinished(60000))
            return {};
        return { p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
                 QString::fromUtf8(p.readAllStandardError()) };
    }

    QStringList base(const QString &date, const QString &line = QStringLiteral("10")) const
    {
        return { QStringLiteral("--db"), m_path, QStringLiteral("--user"), QStringLiteral("TESTE"),
                 QStringLiteral("--line"), line, QStringLiteral("--date"), date };
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_path = fixture::createDatabase(m_dir);
    }

    void matrixJson()
    {
        const Result r = r101(QStringList{ QStringLiteral("matrix") } + base(QStringLiteral("10/03/2026")));
        QCOMPARE(r.exitCode, 0);
        const QJsonObject doc = QJsonDocument::fromJson(r.out).object();
        QCOMPARE(doc.value(QStringLiteral("date")).toString(), QStringLiteral("10/03/2026"));
        const QJsonArray header = doc.value(QStringLiteral("header")).toArray();
        QCOMPARE(header.size(), 13);
        QCOMPARE(header.at(5).toObject().value(QStringLiteral("CABECALHO")).toString(),
                 QStringLiteral("Condenações"));
        QCOMPARE(header.at(5).toObject().value(QStringLiteral("CONDENACAO")).toDouble(), 1.0);
        const QJsonArray lots = doc.value(QStringLiteral("lots")).toArray();
        QCOMPARE(lots.size(), 3);
        const QJsonObject first = lots.at(0).toObject();
        QCOMPARE(first.value(QStringLiteral("LOTE")).toString(), QStringLiteral("01"));
        QCOMPARE(first.value(QStringLiteral("ID_LOTE_ABATE")).toDouble(), 1000.0);
        QVERIFY(first.value(QStringLiteral("COLUNA1")).isDouble());
        QCOMPARE(first.value(QStringLiteral("COLUNA1")).toDouble(), 1.5);
        QCOMPARE(first.value(QStringLiteral("COLUNA13")).toDouble(), 10.0);
        QCOMPARE(first.value(QStringLiteral("COLUNA19")).toDouble(), 0.0);
        QCOMPARE(first.value(QStringLiteral("TOTAL_RECEBIDO")).toDouble(), 15.0);
        QVERIFY(lots.at(2).toObject().value(QStringLiteral("TOTAL_RECEBIDO")).isNull());
    }

    void matrixCsv()
    {
        const Result r = r101(QStringList{ QStringLiteral("matrix"), QStringLiteral("--format"),
                                           QStringLiteral("csv") }
                              + base(QStringLiteral("10/03/2026")));
        QCOMPARE(r.exitCode, 0);
        QVERIFY(r.out.startsWith("\xEF\xBB\xBF"));
        const QStringList lines = QString::fromUtf8(r.out.mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 5);
        QCOMPARE(lines.at(0), QStringLiteral("Lote;Recebidos;Habilitação;Brinco;Dentição;Toalete;"
                                             "Inspeção Final DIF;Não Apreendidas;Condenações;Curral;"
                                             "Tipificação;UE;CN;LG;MI;TOTAL"));
        QCOMPARE(lines.at(1), QStringLiteral("01;15;UE;1,5;1;1;1,5;1,5;1,5;0,5;0,5;2,5;2;2;3,5;10"));
        QCOMPARE(lines.at(3), QStringLiteral("03;;UE;0;0;0;0;0;0;0;0;1;0;0;0;1"));
        QCOMPARE(lines.at(4), QStringLiteral("TOTAL;18;;1,5;1;1;1,5;1,5;1,5;0,5;1;3,5;3,5;2,5;3,5;13"));
    }

    void pdf()
    {
        const QString file = m_dir.filePath(QStringLiteral("r101.pdf"));
        const Result r = r101(QStringList{ QStringLiteral("pdf"), QStringLiteral("-o"), file }
                              + base(QStringLiteral("busiest")));
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.err.contains(QStringLiteral("busiest day of line 10: 24/03/2026")), qPrintable(r.err));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.read(5) == "%PDF-");
        QVERIFY(f.size() > 5000);
    }

    void errors_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        const QString out = QStringLiteral("-o");
        const QString pdfFile = QStringLiteral("/dev/null");
        QTest::newRow("unknown line") << QStringList{ QStringLiteral("matrix") } + base(QStringLiteral("10/03/2026"), QStringLiteral("99"))
                                      << 1 << QStringLiteral("unknown production line 99");
        QTest::newRow("line of no permitted company") << (QStringList{ QStringLiteral("matrix"), QStringLiteral("--db"), m_path,
                                                                       QStringLiteral("--user"), QStringLiteral("NINGUEM"),
                                                                       QStringLiteral("--line"), QStringLiteral("10"),
                                                                       QStringLiteral("--date"), QStringLiteral("10/03/2026") })
                                                      << 1 << QStringLiteral("unknown production line 10");
        QTest::newRow("impossible date") << QStringList{ QStringLiteral("matrix") } + base(QStringLiteral("31/02/2026"))
                                         << 2 << QStringLiteral("malformed date '31/02/2026'");
        QTest::newRow("ISO date") << QStringList{ QStringLiteral("matrix") } + base(QStringLiteral("2026-03-10"))
                                  << 2 << QStringLiteral("malformed date");
        QTest::newRow("short year") << QStringList{ QStringLiteral("matrix") } + base(QStringLiteral("10/03/26"))
                                    << 2 << QStringLiteral("malformed date");
        QTest::newRow("missing database") << (QStringList{ QStringLiteral("matrix"), QStringLiteral("--db"),
                                                           QStringLiteral("sqlite:") + m_dir.filePath(QStringLiteral("none.db")),
                                                           QStringLiteral("--date"), QStringLiteral("10/03/2026") })
                                          << 1 << QStringLiteral("r101 matrix: ");
        QTest::newRow("mistyped database file") << (QStringList{ QStringLiteral("matrix"), QStringLiteral("--db"),
                                                                 m_dir.filePath(QStringLiteral("none.db")),
                                                                 QStringLiteral("--date"), QStringLiteral("10/03/2026") })
                                                << 1 << QStringLiteral("no database file");
        QTest::newRow("20 columns") << QStringList{ QStringLiteral("pdf"), out, pdfFile } + base(QStringLiteral("21/03/2026"))
                                    << 1 << QStringLiteral("Field 'COLUNA20' not found");
        QTest::newRow("20 columns, per cell") << QStringList{ QStringLiteral("matrix"), QStringLiteral("--cells"),
                                                              QStringLiteral("per-cell") }
                                                     + base(QStringLiteral("21/03/2026"))
                                              << 1 << QStringLiteral("Field 'COLUNA20' not found");
        QTest::newRow("unknown cell mode") << QStringList{ QStringLiteral("matrix"), QStringLiteral("--cells"),
                                                           QStringLiteral("bulk") }
                                                  + base(QStringLiteral("10/03/2026"))
                                           << 2 << QStringLiteral("--cells is set or per-cell");
        QTest::newRow("no output file") << QStringList{ QStringLiteral("pdf") } + base(QStringLiteral("10/03/2026"))
                                        << 2 << QStringLiteral("-o FILE is required");
        QTest::newRow("bad format") << QStringList{ QStringLiteral("matrix"), QStringLiteral("--format"), QStringLiteral("xml") }
                                           + base(QStringLiteral("10/03/2026"))
                                    << 2 << QStringLiteral("--format is json or csv");
        QTest::newRow("unwritable output") << QStringList{ QStringLiteral("pdf"), out, QStringLiteral("/nonexistent/dir/r.pdf") }
                                                  + base(QStringLiteral("10/03/2026"))
                                           << 1 << QStringLiteral("cannot write");
    }

    void errors()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        const Result r = r101(args);
        QCOMPARE(r.exitCode, exitCode);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
    }
};

QTEST_GUILESS_MAIN(TestR101Cli)
#include "tst_r101cli.moc"
