// Both texts of every R101 statement: same parameters, the production fragments in the
// Oracle text, nothing Oracle-only left in the embedded text.

#include "reports/r101/r101statements.h"

#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "oracletextcheck.h"

#include <QtTest>

using r101::Statement;

// Declaring the enum as a metatype lets the data functions store Statement in a test column and
// lets QFETCH read it back.
Q_DECLARE_METATYPE(r101::Statement)

class TestR101Statements : public QObject {
    Q_OBJECT

private:
    // Splits a space-separated list of names. SkipEmptyParts makes names("") an empty list, so a
    // statement without parameters expects none; "DATA_ABATE ID_LINHA_PRODUCAO" gives two entries.
    static QStringList names(const char *spaced)
    {
        return QString::fromLatin1(spaced).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    }

    // Hands the statement's lines to a db::Query and returns the parameter names it reports,
    // sorted. Sorting removes the order in which parameters appear in the text, which may differ
    // between the Oracle and embedded texts. The expected lists in sameParameters_data are
    // therefore written alphabetically.
    QStringList paramsOf(const QStringList &lines)
    {
        db::Connection c(QStringLiteral("r101_stmt_params"));
        db::Query q(c);
        q.setSql(lines);
        QStringList names = q.paramNames();
        names.sort();
        return names;
    }

private slots:
    // One row per statement. Each expected list names a parameter once: Totais lists SIGLA once,
    // although its Oracle text binds :SIGLA twice in one fragment.
    void sameParameters_data()
    {
        QTest::addColumn<Statement>("id");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("Q_LinhaProducao") << Statement::LinhaProducao << names("");
        QTest::newRow("Q_Relatorio") << Statement::Relatorio
                                     << names("DATA_ABATE ID_LINHA_PRODUCAO");
        QTest::newRow("Q_SiglasCabecalho") << Statement::SiglasCabecalho
                                           << names("DATA_ABATE ID_LINHA_PRODUCAO");
        QTest::newRow("Q_Totais") << Statement::Totais
                                  << names("CONDENACAO ID_LOTE_ABATE NAO_APREENDIDAS SIGLA TIPO_GRUPO");
        QTest::newRow("Q_TotaisDia") << Statement::TotaisDia
                                     << names("DATA_ABATE ID_LINHA_PRODUCAO");
        QTest::newRow("qLegendaHabilitacao") << Statement::LegendaHabilitacao
                                             << names("DATA_ABATE ID_LINHA_PRODUCAO");
        QTest::newRow("Q_HabilitacoesDia") << Statement::HabilitacoesDia
                                           << names("DATA_ABATE ID_LINHA_PRODUCAO");
        QTest::newRow("emission date") << Statement::DataEmissao
                                       << names("CODIGO_EMPRESA");
        QTest::newRow("busiest day") << Statement::DiaMaisAbates << names("ID_LINHA_PRODUCAO");
        QTest::newRow("companies") << Statement::Empresas << names("");
        QTest::newRow("earlier day with lots") << Statement::DiaAnteriorComLotes
                                               << names("DATA_ABATE ID_LINHA_PRODUCAO");
    }

    void sameParameters()
    {
        QFETCH(Statement, id);
        QFETCH(QStringList, expected);
        // The same expected list is checked against both dialects, so a parameter added to,
        // renamed in or dropped from only one text fails one of these two comparisons.
        QCOMPARE(paramsOf(r101::statement(id).lines(db::Dialect::Oracle)), expected);
        QCOMPARE(paramsOf(r101::statement(id).lines(db::Dialect::Embedded)), expected);
    }

    // Each row is a production fragment that must appear verbatim in the Oracle text. The match is
    // a plain substring, so spacing and case count: "SUBSTR(TMP.cabecalho ,1,20)  cabecalho" needs
    // its double space.
    void oracleFragments_data()
    {
        QTest::addColumn<Statement>("id");
        QTest::addColumn<QString>("fragment");
        const struct {
            Statement id;
            const char *fragment;
        } rows[] = {
            { Statement::LinhaProducao, "select /*PRG#8428*/ *" },
            { Statement::LinhaProducao, "AND l.Ativa=1" },
            { Statement::LinhaProducao, "AND VORTA.PERMISSAO_EMPRESA( e.codigo_empresa) = 1" },
            { Statement::LinhaProducao, "AND l.tipo_processo = 'M'" },
            { Statement::LinhaProducao,
              "decode(l.codigo_empresa, VORTA.PKG_VORTA.Get_Empresa, 1, 2) campo_ordem" },
            { Statement::LinhaProducao, ")order by campo_ordem, descricao" },
            { Statement::Relatorio, "'Serviço de Inspeção Federal - '" },
            { Statement::Relatorio, "LPAD(L.sequencia, 2,'0' )" },
            { Statement::Relatorio, "TRIM(USER)" },
            { Statement::Relatorio, "SUM(TMP.QUANTIDADE) TOTAL_RECEBIDO" },
            { Statement::Relatorio, "0 COLUNA19" },
            { Statement::Relatorio, "0 TOTAL19" },
            { Statement::SiglasCabecalho, "WHERE VPD.PONTO_CONTROLE <> 'PH'" },
            { Statement::SiglasCabecalho, "'Condenações'" },
            { Statement::SiglasCabecalho, "'Não Apreendidas'" },
            { Statement::SiglasCabecalho, "99 + nvl(nvl(d.prioridade,d2.prioridade ),0)" },
            { Statement::SiglasCabecalho, "d.id_destino_abate(+) = r.procedencia_camara" },
            { Statement::SiglasCabecalho, "where rownum <= 22" },
            { Statement::SiglasCabecalho, "SUBSTR(TMP.cabecalho ,1,20)  cabecalho" },
            { Statement::SiglasCabecalho,
              "SUM(DECODE(TIPO_GRUPO , 'P', 1,0 )) OVER() QTDE_PROCEDENCIA" },
            { Statement::SiglasCabecalho, "ORDER BY TIPO_GRUPO , prioridade, TMP.CONDENACAO" },
            { Statement::Totais, "case when h.banda = 'AB' then 1 else 0.5 end qtde" },
            { Statement::Totais, "/*CONDENACAO GRAXARIA*/" },
            { Statement::Totais, "/*CONDENACAO NE*/" },
            { Statement::Totais, "/*CONDENACAO SEQUESTRO*/" },
            { Statement::Totais, "decode(:SIGLA , 'TOTAL' ,NVL(D.SIGLA, D2.SIGLA) , :SIGLA )" },
            { Statement::Totais, "D.ID_DESTINO_ABATE(+) = R.PROCEDENCIA_CAMARA_B" },
            { Statement::Totais, "P.CODIGO_EMPRESA = R.CODIGO_EMPRESA" },
            { Statement::Totais, "WHERE TMP.TIPO_GRUPO =  :TIPO_GRUPO" },
            { Statement::Totais, "AND TMP.QTDE > 0" },
            { Statement::TotaisDia, "case when h.banda = 'AB' then 1 else 0.5 end" },
            { Statement::TotaisDia, "DB.ID_DESTINO_ABATE(+) = X.PROCEDENCIA_CAMARA_B" },
            { Statement::TotaisDia, "P.CODIGO_EMPRESA = R.CODIGO_EMPRESA" },
            { Statement::TotaisDia, "WHERE C.QTDE > 0" },
            { Statement::LegendaHabilitacao, "D.ID_DESTINO_ABATE(+) = R.PROCEDENCIA_CAMARA" },
            { Statement::LegendaHabilitacao, "NVL(NVL(D.PRIORIDADE, D2.PRIORIDADE), 0) PRIORIDADE" },
            // The header rows and the legend of one statement keep both queries' shapes.
            { Statement::HabilitacoesDia, "WHERE VPD.PONTO_CONTROLE <> 'PH'" },
            { Statement::HabilitacoesDia, "where rownum <= 22" },
            { Statement::HabilitacoesDia, "SUBSTR(TMP.cabecalho ,1,20)  cabecalho" },
            { Statement::HabilitacoesDia, "ORDER BY TIPO_GRUPO , prioridade, TMP.CONDENACAO" },
            { Statement::HabilitacoesDia, "D.ID_DESTINO_ABATE(+) = PR.PROCEDENCIA_CAMARA" },
            { Statement::HabilitacoesDia, "NVL(NVL(D.PRIORIDADE, D2.PRIORIDADE), 0) PRIORIDADE" },
        };
        // The running number goes in front of each row name because the same fragment text appears
        // under more than one statement, e.g. "WHERE VPD.PONTO_CONTROLE <> 'PH'" under
        // SiglasCabecalho and HabilitacoesDia.
        int i = 0;
        for (const auto &r : rows) {
            // fromUtf8 keeps accented fragments such as "'Serviço de Inspeção Federal - '" intact,
            // so they can match the statement text.
            QTest::addRow("%d %s", i++, r.fragment) << r.id << QString::fromUtf8(r.fragment);
        }
    }

    void oracleFragments()
    {
        QFETCH(Statement, id);
        QFETCH(QString, fragment);
        // The lines are joined with newlines, so a fragment with no newline matches only if it
        // lies within a single line of the statement.
        const QString text = r101::statement(id).lines(db::Dialect::Oracle).join(QLatin1Char('\n'));
        QVERIFY2(text.contains(fragment), qPrintable(fragment));
    }

    void emissionDateIsThreeLines()
    {
        const QStringList expected{ QStringLiteral("select data_emissao_relatorio"),
                                    QStringLiteral("  from vorta_pec.parametros"),
                                    QStringLiteral("  where codigo_empresa = :codigo_empresa") };
        // DataEmissao must be exactly these three lines in both dialects, compared line by line,
        // including the leading spaces.
        QCOMPARE(r101::statement(Statement::DataEmissao).lines(db::Dialect::Oracle), expected);
        QCOMPARE(r101::statement(Statement::DataEmissao).lines(db::Dialect::Embedded), expected);
    }

    // The production texts only meet the server in production: their shape is checked here.
    void oracleTextIsWellFormed_data()
    {
        QTest::addColumn<QStringList>("lines");
        // One row per registered statement, named after it and holding its Oracle lines, so a new
        // statement is checked without adding a row here.
        for (const db::Statement &s : r101::statements())
            QTest::newRow(qPrintable(s.name)) << s.oracle;
    }

    void oracleTextIsWellFormed()
    {
        QFETCH(QStringList, lines);
        // oracleProblem returns an empty string when it finds nothing; otherwise its message
        // becomes the failure text.
        const QString problem = sqltext::oracleProblem(lines);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }

    // The shape check itself finds each kind of fault it exists for.
    void shapeCheckFindsFaults_data()
    {
        // Each row pairs a faulty text with a word that the reported problem must contain. Only
        // that word is checked, so the rest of the message may change freely: "SELECT 1 FROM
        // DUAL)" must yield a message containing "without".
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("problem");
        QTest::newRow("semicolon after SELECT")
            << QStringLiteral("SELECT 1 FROM DUAL;") << QStringLiteral("semicolon");
        QTest::newRow("block without END;")
            << QStringLiteral("BEGIN VORTA.SET_NLS_PARAMETERS; END") << QStringLiteral("END;");
        QTest::newRow("unclosed parenthesis")
            << QStringLiteral("SELECT * FROM (SELECT 1 FROM DUAL") << QStringLiteral("left open");
        QTest::newRow("extra parenthesis")
            << QStringLiteral("SELECT 1 FROM DUAL)") << QStringLiteral("without");
        QTest::newRow("colon in comment")
            << QStringLiteral("SELECT /* hora: 10 */ 1 FROM DUAL") << QStringLiteral("comment");
        QTest::newRow("quote in line comment")
            << QStringLiteral("SELECT 1 -- it's\n FROM DUAL") << QStringLiteral("comment");
        QTest::newRow("open literal")
            << QStringLiteral("SELECT 'abc FROM DUAL") << QStringLiteral("unterminated");
        QTest::newRow("stray colon")
            << QStringLiteral("SELECT a FROM t WHERE b = : c") << QStringLiteral("colon");
        QTest::newRow("reserved bind name")
            << QStringLiteral("SELECT 1 FROM t WHERE d = :DATE") << QStringLiteral("reserved");
        QTest::newRow("embedded call") << QStringLiteral("SELECT 1 FROM DUAL LIMIT 1")
                                       << QStringLiteral("LIMIT");
    }

    void shapeCheckFindsFaults()
    {
        QFETCH(QString, text);
        QFETCH(QString, problem);
        // contains on the found message means an empty result, meaning no fault was detected,
        // fails every row except one with an empty expected word.
        const QString found = sqltext::oracleProblem(text);
        QVERIFY2(found.contains(problem), qPrintable(found));
    }

    // The embedded engine knows none of these Oracle forms.
    void embeddedHasNoOracleForms_data()
    {
        // The search is case-insensitive, so "ROWNUM", "from dual" or "pkg_vorta." in an embedded
        // text fail as well.
        QTest::addColumn<QString>("form");
        QTest::newRow("outer join") << QStringLiteral("(+)");
        QTest::newRow("concatenation") << QStringLiteral("||");
        QTest::newRow("rownum") << QStringLiteral("rownum");
        QTest::newRow("package") << QStringLiteral("PKG_VORTA.");
        QTest::newRow("schema function") << QStringLiteral("VORTA.PERMISSAO");
        QTest::newRow("dual") << QStringLiteral("FROM DUAL");
    }

    void embeddedHasNoOracleForms()
    {
        QFETCH(QString, form);
        // Every statement's embedded text is scanned for the form, and the failure message names
        // the first statement that contains it.
        for (const db::Statement &s : r101::statements()) {
            const QString text = s.embedded.join(QLatin1Char('\n'));
            QVERIFY2(!text.contains(form, Qt::CaseInsensitive), qPrintable(s.name));
        }
    }

    // Qt's placeholder scanner reads comments: a colon there would become a parameter.
    void noColonInComments()
    {
        static const QRegularExpression comment(QStringLiteral("/\\*.*?\\*/"),
                                                QRegularExpression::DotMatchesEverythingOption);
        for (const db::Statement &s : r101::statements()) {
            // Both dialects are scanned, because either text can reach the placeholder scanner.
            for (const QStringList &lines : { s.oracle, s.embedded }) {
                auto it = comment.globalMatch(lines.join(QLatin1Char('\n')));
                while (it.hasNext())
                    QVERIFY2(!it.next().captured().contains(QLatin1Char(':')), qPrintable(s.name));
            }
        }
    }
};

// A GUI-less main suffices, since these tests only build and inspect statement texts.
QTEST_GUILESS_MAIN(TestR101Statements)
#include "tst_r101statements.moc"
