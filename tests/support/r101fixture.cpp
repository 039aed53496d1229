/*
 * Builds the R101 test database: the embedded engine's schema in a file opened through a "sqlite:"
 * connection, filled in one transaction with shared master data and with rows for several days,
 * each shaped to give counts a test can check by hand. The insert helpers paste values straight
 * into SQL text, so text fields sit inside quotes in the templates while a const char* holding
 * "NULL" or a number goes in bare. createDatabase must run before connect, and each connect call
 * opens its own connection under a fresh name.
 */
#include "r101fixture.h"

#include "embedded/embeddedengine.h"

#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "session/modulesettings.h"

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>

namespace fixture {

namespace {

// Dates are stored as text at midnight, e.g. 10 March 2026 becomes "2026-03-10 00:00:00".
QString day(const QDate &d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
}

// Runs one statement with no bound values; every insert helper below goes through it.
void exec(db::Connection &c, const QString &sql)
{
    db::Query q(c);
    q.setSql(sql);
    q.execute();
}

// One REGISTRO_ABATE row: typification and chamber procedence for side A and side B, kept as SQL
// literal text so "NULL" is written unquoted.
struct Animal {
    int id;
    int lot;
    const char *tipA;     // typification ids or "NULL"
    const char *procA;    // chamber procedence or "NULL"
    const char *tipB;
    const char *procB;
};

// One HISTORICO_ANOMALIA row: animal id, control point, side ("A", "B" or "AB"), habilitation ids
// before and after, and the disqualification motive.
struct Event {
    int animal;
    const char *point;
    const char *side;
    int before;
    int after;
    const char *motive;   // "NULL" or a number
};

// %1 appears twice, so SEQUENCIA equals the animal id, e.g. animal 7 gets SEQUENCIA 7; company
// defaults to 1.
void insertAnimal(db::Connection &c, const Animal &a, const QDate &d, int company = 1)
{
    exec(c, QStringLiteral("INSERT INTO REGISTRO_ABATE (ID_REGISTRO_ABATE, ID_LOTE_ABATE,"
                           " DATA_ABATE, CODIGO_EMPRESA, SEQUENCIA, ID_TIPIFICACAO, PROCEDENCIA_CAMARA,"
                           " ID_TIPIFICACAO_B, PROCEDENCIA_CAMARA_B) VALUES (%1, %2, '%3', %4, %1, %5, %6, %7, %8)")
                .arg(a.id).arg(a.lot).arg(day(d)).arg(company)
                .arg(QLatin1String(a.tipA), QLatin1String(a.procA), QLatin1String(a.tipB),
                     QLatin1String(a.procB)));
}

// Every event of a day gets the same midnight timestamp; only the ids the caller passes tell the
// events apart by insertion order.
void insertEvent(db::Connection &c, int id, const Event &e, const QDate &d)
{
    exec(c, QStringLiteral("INSERT INTO HISTORICO_ANOMALIA (ID_HISTORICO_ANOMALIA,"
                           " ID_REGISTRO_ABATE, PONTO_CONTROLE, BANDA, ID_HABILITACAO_ANTERIOR,"
                           " ID_HABILITACAO_ATUAL, MOTIVO_DESCLASSIFICACAO, DATA_HORA)"
                           " VALUES (%1, %2, '%3', '%4', %5, %6, %7, '%8')")
                .arg(id).arg(e.animal).arg(QLatin1String(e.point), QLatin1String(e.side))
                .arg(e.before).arg(e.after).arg(QLatin1String(e.motive)).arg(day(d)));
}

// sequence is the lot's number within the day, destination a DESTINO_ABATE id and order an
// ORDEM_COMPRA_GADO id, which carries the production line and company.
void insertLot(db::Connection &c, int id, const QDate &d, int sequence, int destination, int order)
{
    exec(c, QStringLiteral("INSERT INTO LOTE_ABATE (ID_LOTE_ABATE, DATA, SEQUENCIA,"
                           " ID_DESTINO_ABATE, ID_ORDEM_COMPRA_GADO) VALUES (%1, '%2', %3, %4, %5)")
                .arg(id).arg(day(d)).arg(sequence).arg(destination).arg(order));
}

// Inserts by column position: lot id, pen code, head count.
void insertPen(db::Connection &c, int lot, const char *pen, int quantity)
{
    exec(c, QStringLiteral("INSERT INTO LOTE_ABATE_CURRAL VALUES (%1, '%2', %3)")
                .arg(lot).arg(QLatin1String(pen)).arg(quantity));
}

// Rows every day shares: companies, users and their permissions, parameters, production lines,
// destinations, control points, typifications and purchase orders.
void insertMasterData(db::Connection &c)
{
    // A 40x20 solid-colour bitmap becomes company 1's logo; it goes in as a bound value under the
    // name LOGO, matching :LOGO, not as SQL text.
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(QColor(30, 90, 160));
    QByteArray bmp;
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    logo.save(&buffer, "BMP");

    db::Query company(c);
    company.setSql(QStringLiteral("INSERT INTO EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, SIF,"
                                  " CIDADE, UF, LOGOTIPO) VALUES (1, 'Frigorifico Teste', '4321',"
                                  " 'Campo Grande', 'MS', :LOGO)"));
    company.bindValue(QStringLiteral("LOGO"), bmp);
    company.execute();
    exec(c, QStringLiteral("INSERT INTO EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, SIF, CIDADE, UF)"
                           " VALUES (2, 'Outra Empresa', '777', 'Goiania', 'GO')"));
    // NINGUEM gets no PERMISSAO_EMPRESA_USUARIO row; UNICA gets company 2 only, TESTE both.
    exec(c, QStringLiteral("INSERT INTO USUARIO (USUARIO) VALUES ('TESTE')"));
    exec(c, QStringLiteral("INSERT INTO USUARIO (USUARIO) VALUES ('NINGUEM')"));
    exec(c, QStringLiteral("INSERT INTO PERMISSAO_EMPRESA_USUARIO VALUES ('TESTE', 1)"));
    exec(c, QStringLiteral("INSERT INTO PERMISSAO_EMPRESA_USUARIO VALUES ('TESTE', 2)"));
    exec(c, QStringLiteral("INSERT INTO USUARIO (USUARIO) VALUES ('UNICA')"));
    exec(c, QStringLiteral("INSERT INTO PERMISSAO_EMPRESA_USUARIO VALUES ('UNICA', 2)"));
    exec(c, QStringLiteral("INSERT INTO PARAMETROS (CODIGO_EMPRESA, DATA_EMISSAO_RELATORIO) VALUES (1, 1)"));
    exec(c, QStringLiteral("INSERT INTO PARAMETROS (CODIGO_EMPRESA, DATA_EMISSAO_RELATORIO) VALUES (1, 1)"));

    exec(c, QStringLiteral(
        "INSERT INTO LINHA_PRODUCAO (ID_LINHA_PRODUCAO, CODIGO_EMPRESA, DESCRICAO, ATIVA,"
        " TIPO_PROCESSO, SIF, LOCAL_PRODUCAO) VALUES"
        " (10, 1, 'Abate Norte', 1, 'M', '1234', 'Planta Norte'),"
        " (11, 1, 'Abate Sul', 1, 'M', '999', NULL),"
        " (12, 1, 'Abate Antigo', 0, 'M', NULL, NULL),"
        " (13, 1, 'Desossa', 1, 'D', NULL, NULL),"
        " (20, 2, 'Abate Leste', 1, 'M', NULL, 'Planta Leste')"));

    exec(c, QStringLiteral(
        "INSERT INTO DESTINO_ABATE (ID_DESTINO_ABATE, SIGLA, DESCRICAO, PRIORIDADE) VALUES"
        " (1, 'UE', 'União Europeia', 1), (2, 'CN', 'China', 2),"
        " (3, 'LG', 'Lista Geral', 5), (4, 'MI', 'Mercado Interno', 9)"));
    // Ids 5..16 get codes H05..H16, descriptions "Habilitação 05".."Habilitação 16" and priority
    // id + 5, e.g. id 7 gives "H07" with priority 12.
    for (int id = 5; id <= 16; ++id)
        exec(c, QStringLiteral("INSERT INTO DESTINO_ABATE (ID_DESTINO_ABATE, SIGLA,"
                               " DESCRICAO, PRIORIDADE) VALUES (%1, 'H%2', 'Habilitação %2', %3)")
                    .arg(id).arg(id, 2, 10, QLatin1Char('0')).arg(id + 5));

    exec(c, QStringLiteral(
        "INSERT INTO PONTO_CONTROLE (PONTO_CONTROLE, DESCRICAO, ORDEM) VALUES"
        " ('BRI', 'Brinco', 0), ('DEN', 'Dentição', 1), ('TOA', 'Toalete', 2),"
        " ('DIF', 'Inspeção Final DIF', 3), ('CUR', 'Curral', 5), ('TIP', 'Tipificação', 6),"
        " ('PH', 'pH', 7)"));

    // 1 normal; 2 rendering (motive 10); 3 condemned, no rendering (11); 4 and 5 held (12).
    exec(c, QStringLiteral(
        "INSERT INTO TIPIFICACAO_GADO (ID_TIPIFICACAO_GADO, DESCRICAO, GRAXARIA,"
        " CONDENACAO, MOTIVO_DESCLASSIFICACAO) VALUES"
        " (1, 'Normal', 0, 0, NULL), (2, 'Graxaria', 1, 1, 10), (3, 'Condenada', 0, 1, 11),"
        " (4, 'Sequestro 2', 2, 1, 12), (5, 'Sequestro 3', 3, 1, 12)"));

    exec(c, QStringLiteral(
        "INSERT INTO ORDEM_COMPRA_GADO (ID_ORDEM_COMPRA_GADO, CODIGO_EMPRESA,"
        " ID_LINHA_PRODUCAO, DATA_COMPRA) VALUES"
        " (100, 1, 10, '2026-03-01 00:00:00'), (101, 1, 10, '2026-03-01 00:00:00'),"
        " (110, 1, 11, '2026-03-01 00:00:00'), (200, 2, 20, '2026-03-01 00:00:00')"));
}

// The hand-checked day on line 10, and one lot on line 11.
void insertMainDay(db::Connection &c)
{
    insertLot(c, 1000, kDay, 1, 1, 100);   // UE
    insertLot(c, 1001, kDay, 2, 2, 101);   // CN
    insertLot(c, 1002, kDay, 3, 1, 100);   // UE, no pens
    insertLot(c, 1100, kDay, 1, 1, 110);   // line 11
    insertPen(c, 1000, "C01", 10);
    insertPen(c, 1000, "C02", 5);
    insertPen(c, 1001, "C03", 3);
    insertPen(c, 1100, "C09", 1);

    // Fields are id, lot, tipA, procA, tipB, procB; the trailing comments give the habilitation
    // read for side A / side B, a NULL procedence falling back to the lot's destination, as animal
    // 2's side B shows.
    const Animal animals[] = {
        { 1, 1000, "1", "2", "1", "2" },          // CN / CN
        { 2, 1000, "1", "3", "1", "NULL" },       // LG / lot's UE
        { 3, 1000, "1", "4", "1", "3" },          // MI / LG
        { 4, 1000, "1", "NULL", "1", "NULL" },    // UE / UE
        { 5, 1000, "2", "4", "1", "NULL" },       // MI / UE
        { 6, 1000, "3", "4", "3", "4" },          // MI / MI
        { 7, 1000, "4", "3", "5", "3" },          // LG / LG
        { 8, 1000, "2", "4", "1", "2" },          // MI / CN
        { 9, 1000, "2", "4", "1", "NULL" },       // MI / UE
        { 10, 1000, "1", "2", "2", "4" },         // CN / MI
        { 11, 1001, "1", "NULL", "1", "NULL" },   // CN / CN
        { 12, 1001, "1", "NULL", "1", "3" },      // CN / LG
        { 13, 1002, "1", "1", "1", "1" },         // UE / UE
        { 14, 1100, "1", "NULL", "1", "NULL" },
    };
    for (const Animal &a : animals)
        insertAnimal(c, a, kDay);

    // Fields are animal, control point, side, habilitation before and after, motive; the trailing
    // comments say what each event is expected to count.
    const Event events[] = {
        { 1, "BRI", "AB", 1, 2, "NULL" },    // both sides: 1
        { 1, "PH", "A", 2, 4, "NULL" },      // no column
        { 2, "BRI", "A", 1, 3, "NULL" },     // one side: 0.5
        { 3, "BRI", "AB", 2, 3, "NULL" },    // previous habilitation not the lot's: none
        { 3, "CUR", "A", 2, 4, "NULL" },     // CUR ignores the previous habilitation: 0.5
        { 4, "CUR", "B", 1, 1, "NULL" },     // still the lot's habilitation: none
        { 5, "DIF", "A", 1, 4, "10" },       // rendering, side A, two parameter rows: 1
        { 6, "DIF", "AB", 1, 4, "11" },      // condemned: side A 2 x 0.5, side B 0.5
        { 7, "DIF", "AB", 1, 3, "12" },      // held: side A 2 x 0.5, side B 0.5
        { 8, "DEN", "AB", 1, 2, "NULL" },    // lost UE at dentition first
        { 8, "DIF", "A", 2, 4, "10" },       // so DIF does not count
        { 9, "TOA", "AB", 1, 3, "NULL" },
        { 9, "DIF", "A", 1, 4, "11" },       // motive differs from the typification's: none
        { 10, "TIP", "A", 1, 2, "NULL" },    // after DIF in the line's order
        { 10, "DIF", "B", 1, 4, "10" },      // rendering, side B: 0.5
        { 12, "TIP", "B", 2, 3, "NULL" },
    };
    // HISTORICO_ANOMALIA ids run 1..16 in list order.
    int id = 1;
    for (const Event &e : events)
        insertEvent(c, id++, e, kDay);
}

// Four lots, ids 2000..2003, take sequences 10, 123, 2 and 9 in that order, each with one plain
// animal, ids 100..103.
void insertSequenceDay(db::Connection &c)
{
    int animal = 100;
    const int sequences[] = { 10, 123, 2, 9 };
    int lot = 2000;
    for (int s : sequences) {
        insertLot(c, lot, kSequenceDay, s, 1, 100);
        // animal++ yields the current id and then advances it for the next lot.
        insertAnimal(c, { animal++, lot, "1", "NULL", "1", "NULL" }, kSequenceDay);
        ++lot;
    }
}

// One lot whose animals carry habilitations 1..count on side A.
void insertHabilitationsDay(db::Connection &c, const QDate &d, int lot, int count)
{
    insertLot(c, lot, d, 1, 1, 100);
    for (int h = 1; h <= count; ++h) {
        // The procedence is written as a bare number; animal ids are lot * 100 + h, e.g. lot 3000
        // gives animals 300001..300010.
        const QByteArray proc = QByteArray::number(h);
        insertAnimal(c, { lot * 100 + h, lot, "1", proc.constData(), "1", "NULL" }, d);
    }
}

// Sixty lots with sequences 1..60: odd ones go to destination 1 (UE), even ones to 2 (CN), each
// with one pen "C01" of one head and one animal, ids 500001..500060.
void insertManyLotsDay(db::Connection &c)
{
    for (int i = 1; i <= 60; ++i) {
        const int lot = 5000 + i;
        insertLot(c, lot, kManyLotsDay, i, i % 2 ? 1 : 2, 100);
        insertPen(c, lot, "C01", 1);
        insertAnimal(c, { 500000 + i, lot, "1", "NULL", "1", "NULL" }, kManyLotsDay);
    }
}

} // namespace

QString createDatabase(const QTemporaryDir &dir)
{
    // install() runs before the writer connection is created and opened.
    embedded::install();
    const QString path = dir.filePath(QStringLiteral("r101fixture.db"));
    // The writer's name differs from every name connect() hands out, and it alone is set to create
    // the file and to write.
    db::Connection c(QStringLiteral("r101_fixture_writer"));
    c.setCreateIfMissing(true);
    c.setReadOnly(false);
    c.setParam(QStringLiteral("Database"), QStringLiteral("sqlite:") + path);
    c.setParam(QStringLiteral("User_Name"), QStringLiteral("TESTE"));
    c.open();
    // The schema takes the role password from the module settings.
    embedded::createSchema(c, session::rolePassword());
    // All inserts run inside one explicit transaction and reach the file together at COMMIT.
    exec(c, QStringLiteral("BEGIN"));
    insertMasterData(c);
    insertMainDay(c);
    insertSequenceDay(c);
    // 8 disqualification rows + habilitations + "TOTAL".
    insertHabilitationsDay(c, kNineteenRowsDay, 3000, 10);
    // With 11, 13 and 15 habilitations the same sum gives 8 + 11 + 1 = 20, 22 and 24 rows,
    // matching the day names and kCutRowsDay's 24.
    insertHabilitationsDay(c, kTwentyRowsDay, 3100, 11);
    insertHabilitationsDay(c, kTwentyTwoRowsDay, 3200, 13);
    insertHabilitationsDay(c, kCutRowsDay, 3300, 15);
    insertManyLotsDay(c);
    exec(c, QStringLiteral("COMMIT"));
    // The writer connection is closed before the path is returned.
    c.close();
    return path;
}

std::unique_ptr<db::Connection> connect(const QString &path, const QString &user)
{
    // A function-static counter gives each connection a new name, r101_fixture_1, r101_fixture_2
    // and so on, so connections opened side by side never share one.
    static int serial = 0;
    auto c = std::make_unique<db::Connection>(QStringLiteral("r101_fixture_%1").arg(++serial));
    c->setParam(QStringLiteral("Database"), QStringLiteral("sqlite:") + path);
    c->setParam(QStringLiteral("User_Name"), user);
    c->open();
    return c;
}

} // namespace fixture
