#include "embedded/demodata.h"

#include "demologo.h"
#include "embedded/embeddedengine.h"
#include "embedded/sqlitehelpers.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cstdio>
#include <filesystem>
#include <iterator>
#include <memory>
#include <vector>

#include <sqlite3.h>

// Demo plant: three companies, seven production lines, one anomaly history per animal.
// Rates follow public figures for Brazilian beef plants (see the README of this folder).
// Everything is drawn from one seeded generator in a fixed order, so a seed always gives
// the same rows; no clock is read.
namespace embedded {

namespace {

// Calendar days of the period the options ask for.
int periodDays(const DemoOptions &opt)
{
    // An explicit positive day count wins; otherwise the Year scale gives 730 days and any other
    // scale gives 30.
    return opt.days > 0 ? opt.days : (opt.scale == DemoOptions::Year ? 730 : 30);
}

using detail::Statement;

// ------------------------------------------------------------------ random numbers

// PCG32 (O'Neill): small, fast and the same on every platform.
class Rng {
public:
    explicit Rng(quint64 seed)
    {
        // The increment must be odd, so the seed is shifted left and its low bit is forced to 1.
        m_inc = (seed << 1u) | 1u;
        next();
        m_state += 0x853c49e6748fea9bULL + seed;
        next();
    }
    // Advances the 64-bit state with a multiply-add, then returns 32 bits built by xor-shifting
    // the old state and rotating by its top five bits.
    quint32 next()
    {
        const quint64 old = m_state;
        m_state = old * 6364136223846793005ULL + m_inc;
        const quint32 xorshifted = quint32(((old >> 18u) ^ old) >> 27u);
        const quint32 rot = quint32(old >> 59u);
        return (xorshifted >> rot) | (xorshifted << ((32 - rot) & 31));
    }
    // Maps a 32-bit draw to [0, n) by multiplying and keeping the high word. For example, a draw
    // of 0x80000000 with n = 1000 gives 500. n must be positive.
    int below(int n) { return int((quint64(next()) * quint64(n)) >> 32); }
    // Both bounds are inclusive: range(16, 18) returns 16, 17 or 18.
    int range(int lo, int hi) { return lo + below(hi - lo + 1); }
    // True with probability p/1000; permille(0) is never true and permille(1000) always is.
    bool permille(int p) { return below(1000) < p; }
    // Index into a table of weights in permille (summing to 1000).
    template <size_t N>
    int pick(const int (&weights)[N])
    {
        // Walks the weights and subtracts each from r until r falls inside one. For example, with
        // {350, 450, 150, 50} and r = 700, r becomes 350 after the first weight and 350 < 450
        // picks index 1.
        int r = below(1000);
        for (size_t i = 0; i < N; ++i) {
            if (r < weights[i])
                return int(i);
            r -= weights[i];
        }
        // Reached only if the weights sum to less than 1000; the last index then takes the
        // remainder.
        return int(N) - 1;
    }

private:
    quint64 m_state = 0;
    quint64 m_inc = 0;
};

// ------------------------------------------------------------------ reference data

// Habilitations; ids double as bit numbers in the removal masks below.
enum Hab { HIL = 1, C481, UE, CN, CL, RU, HAL, KOS, LG, MI, EUA };

// One habilitation row; the table below is indexed by id - 1, so its order must match the Hab
// enum.
struct HabDef {
    int id;
    const char *sigla;
    const char *descricao;
    int prioridade;
    int ativo;
    int next;   // what a lot of this habilitation falls to when it loses it
};

// The next links form downgrade chains that all end at MI, whose next is itself; for example, HIL
// goes to UE, then CN, CL, LG and finally MI.
const HabDef kHabs[] = {
    {HIL, "HIL", "Cota Hilton (União Europeia)", 1, 1, UE},
    {C481, "481", "Cota 481 - União Europeia (grão)", 2, 1, UE},
    {UE, "UE", "União Europeia", 3, 1, CN},
    {CN, "CN", "China", 4, 1, CL},
    {CL, "CL", "Chile", 5, 1, LG},
    {RU, "RU", "Rússia", 6, 1, LG},
    {HAL, "HAL", "Halal - países islâmicos", 7, 1, LG},
    {KOS, "KOS", "Kosher (campanha)", 8, 1, MI},
    {LG, "LG", "Lista Geral - países sem lista específica", 9, 1, MI},
    {MI, "MI", "Mercado Interno", 10, 1, MI},
    {EUA, "EUA", "Estados Unidos", 11, 0, MI},
};

// Ids run 1 to 11, so every mask fits in an int; bit(HIL) is 2 and bit(EUA) is 2048.
constexpr int bit(int hab) { return 1 << hab; }
constexpr int kEuLists = bit(HIL) | bit(C481) | bit(UE);
// MI and EUA are left out, so removing all exports leaves a side at MI, or at EUA if it already
// had that.
constexpr int kAllExports = kEuLists | bit(CN) | bit(CL) | bit(RU) | bit(HAL) | bit(KOS) | bit(LG);

// Follows the next chain while the current habilitation is in the mask. For example, HIL with
// kEuLists removed goes to UE, which is also removed, and stops at CN. No mask built in this code
// contains MI, whose link points back to itself.
int downgrade(int hab, int removeMask)
{
    while (removeMask & bit(hab))
        hab = kHabs[hab - 1].next;
    return hab;
}

// Disqualification motives.
enum Motivo {
    // Values run 1 to 14 and match the position plus one of each text in kMotivos, which
    // insertReferenceData uses as the row id.
    MotDocumento = 1, MotBrinco, MotDenticao, MotContusao, MotAcabamento, MotPh,
    MotCondParcial, MotGraxaria, MotSequestro, MotFrio, MotSalga, MotCalor, MotDescarte,
    MotEvisceracao
};

// Order must follow the Motivo enum, since row ids are assigned by position starting at 1.
const char *const kMotivos[] = {
    "Documentação de compra irregular", "Brinco ou identificação ilegível",
    "Dentição acima do permitido", "Contusão severa", "Acabamento de gordura fora do padrão",
    "pH final elevado", "Condenação parcial", "Condenação total - graxaria",
    "Sequestro para análise", "Aproveitamento condicional - frio",
    "Aproveitamento condicional - salga", "Aproveitamento condicional - calor",
    "Descarte de partes para graxaria", "Falha de evisceração",
};

// A control point row; ordem is the column order used by the report, and ativo 0 marks a point
// that still receives history rows here (EVI).
struct PontoDef {
    const char *codigo;
    const char *descricao;
    int ordem;
    int ativo;
};

// "DIF" sits before the report's fixed columns of priority 4 so the column order is fixed.
// Descriptions are the report's column captions: plants keep them short enough for the
// printed column widths.
const PontoDef kPontos[] = {
    {"CUR", "Curral", 0, 1},
    {"SAN", "Brinco", 1, 1},
    {"DEN", "Dentição", 2, 1},
    {"DIF", "DIF", 3, 1},
    {"EVI", "Evisceração", 4, 0},
    {"TOA", "Contusão Toalete", 5, 1},
    {"TIP", "Gordura", 6, 1},
    {"PH", "pH Câmara", 8, 1},
};

// One typification row; acabamento and motivo are bound only when nonzero.
struct TipDef {
    int id;
    const char *descricao;
    int acabamento;     // 0: none
    int graxaria;
    int condenacao;
    int motivo;         // 0: none
    int ativo;
};

// These values equal the ids in kTips, and kTips holds ids 1 to 15 in order, so kTips[tip - 1]
// finds a tip's row.
enum Tip { TipPartial = 6, TipFrio, TipSalga, TipCalor, TipGraxaria, TipDescarte, TipSeqAnalise,
           TipSeqSif, TipSeqLiberado };

// Ids 1 to 5 are fat finish grades, 6 to 14 are final inspection outcomes, and 15 is inactive and
// never drawn.
const TipDef kTips[] = {
    {1, "Acabamento 1 - gordura ausente", 1, 0, 0, 0, 1},
    {2, "Acabamento 2 - gordura escassa", 2, 0, 0, 0, 1},
    {3, "Acabamento 3 - gordura mediana", 3, 0, 0, 0, 1},
    {4, "Acabamento 4 - gordura uniforme", 4, 0, 0, 0, 1},
    {5, "Acabamento 5 - gordura excessiva", 5, 0, 0, 0, 1},
    {TipPartial, "DIF - Condenação parcial", 0, 0, 1, MotCondParcial, 1},
    {TipFrio, "DIF - Aproveitamento condicional (frio)", 0, 0, 0, MotFrio, 1},
    {TipSalga, "DIF - Aproveitamento condicional (salga)", 0, 0, 0, MotSalga, 1},
    {TipCalor, "DIF - Aproveitamento condicional (calor)", 0, 0, 0, MotCalor, 1},
    {TipGraxaria, "DIF - Condenação total (graxaria)", 0, 1, 1, MotGraxaria, 1},
    {TipDescarte, "DIF - Descarte de partes (graxaria)", 0, 1, 0, MotDescarte, 1},
    {TipSeqAnalise, "DIF - Sequestro (análise laboratorial)", 0, 2, 1, MotSequestro, 1},
    {TipSeqSif, "DIF - Sequestro (aguardando SIF)", 0, 3, 1, MotSequestro, 1},
    {TipSeqLiberado, "DIF - Sequestro liberado", 0, 2, 0, MotSequestro, 1},
    {15, "Tipificação antiga (sem uso)", 0, 0, 0, 0, 0},
};

enum class Logo { Bmp, Png, None };

// One company row. shares is indexed by Hab id: slot 0 is unused, and a lot falls to MI if its
// draw passes every share.
struct CompanyDef {
    int codigo;
    const char *razao;
    const char *nome;
    const char *cnpj;
    const char *sif;
    const char *cidade;
    const char *uf;
    Logo logo;
    int ativo;
    int shares[12];   // lot habilitation per Hab id, permille
};

// Each share table sums to 1000; company 4 is inactive and has no generating line.
const CompanyDef kCompanies[] = {
    {1, "Frigorífico Vale do Boi Ltda", "Vale do Boi", "12.345.678/0001-90", "1234",
     "Campo Grande", "MS", Logo::Bmp, 1,
     {0, 30, 5, 70, 400, 70, 20, 80, 0, 130, 195, 0}},
    {2, "Frigorífico Serra Azul S.A.", "Serra Azul", "23.456.789/0001-01", "4321",
     "Araguaína", "TO", Logo::Png, 1,
     {0, 0, 0, 60, 420, 80, 30, 90, 0, 120, 200, 0}},
    {3, "Pantanal Carnes Ltda", "Pantanal Carnes", "34.567.890/0001-12", "2468",
     "Cáceres", "MT", Logo::None, 1,
     {0, 0, 0, 0, 450, 100, 0, 100, 0, 150, 200, 0}},
    {4, "Frigorífico Boi Gordo Ltda (encerrada)", "Boi Gordo", "45.678.901/0001-23", nullptr,
     "Rio Verde", "GO", Logo::None, 0,
     {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1000, 0}},
};

// A production line; only lines with ativa 1 and a nonzero maximum for the current scale and
// weekday produce animals.
struct LineDef {
    int id;
    int empresa;
    const char *descricao;
    int ativa;
    const char *tipo;
    const char *sif;
    const char *local;
    int capacidadeHora;
    char curral;              // pen prefix
    int startHour;            // first animal of the day
    // Head per day on weekdays and Saturdays, per scale {demo min, max, year min, max}.
    int weekday[4];
    int saturday[4];
};

const LineDef kLines[] = {
    {1, 1, "Abate Bovinos - Linha 1", 1, "M", "1234", "Campo Grande-MS", 80, 'A', 5,
     {700, 900, 1500, 1900}, {350, 500, 800, 1000}},
    {2, 1, "Abate Bovinos - Linha 2", 1, "M", "1234", nullptr, 60, 'B', 6,
     {180, 320, 700, 1000}, {0, 0, 300, 450}},
    {3, 1, "Desossa", 1, "D", "1234", "Campo Grande-MS", 0, 'X', 0, {0, 0, 0, 0}, {0, 0, 0, 0}},
    {4, 1, "Abate Bovinos - Linha Antiga", 0, "M", "1234", "Campo Grande-MS", 40, 'X', 0,
     {0, 0, 0, 0}, {0, 0, 0, 0}},
    {5, 2, "Abate - Linha Única", 1, "M", nullptr, "Araguaína", 65, 'C', 5,
     {380, 520, 550, 750}, {200, 300, 250, 350}},
    {6, 3, "Abate Bovinos", 1, "M", "2468", "Cáceres-MT", 50, 'D', 6,
     {250, 400, 300, 450}, {0, 0, 0, 0}},
    {7, 2, "Miúdos", 1, "P", nullptr, "Araguaína", 0, 'X', 0, {0, 0, 0, 0}, {0, 0, 0, 0}},
};

// Farm names drawn uniformly for the purchase orders.
const char *const kFazendas[] = {
    "Fazenda Santa Rita", "Fazenda Boa Vista", "Fazenda São João", "Agropecuária Três Irmãos",
    "Fazenda Esperança", "Fazenda Água Limpa", "Fazenda Ouro Verde", "Fazenda Bela Vista",
    "Agropecuária Rio Pardo", "Fazenda Santa Helena", "Fazenda Primavera", "Fazenda Recanto",
    "Fazenda Pontal", "Fazenda Cachoeira", "Agropecuária Serra Dourada", "Fazenda Monte Alegre",
    "Fazenda Santo Antônio", "Fazenda Estrela do Sul", "Fazenda Paraíso", "Fazenda Vale Verde",
};

struct Municipio {
    const char *nome;
    const char *uf;
};

const Municipio kMunicipios[] = {
    {"Campo Grande", "MS"}, {"Dourados", "MS"}, {"Aquidauana", "MS"}, {"Coxim", "MS"},
    {"Três Lagoas", "MS"}, {"Araguaína", "TO"}, {"Gurupi", "TO"}, {"Cáceres", "MT"},
    {"Cuiabá", "MT"}, {"Rondonópolis", "MT"}, {"Rio Verde", "GO"}, {"Jataí", "GO"},
};

// One of these is drawn per lot and stamped on every history row of that lot.
const char *const kInspetores[] = {"AMARTINS", "JSOUZA", "PCOSTA", "RLIMA"};

// ------------------------------------------------------------------ the generator

struct Database {
    // Owns the connection; the destructor closes it on every exit path, including a failed open.
    sqlite3 *db = nullptr;
    ~Database()
    {
        if (db)
            sqlite3_close(db);
    }
};

// Formats a day as midnight text, the format used for the slaughter and order dates; record later
// keeps its first ten characters.
QByteArray dateText(const QDate &d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd 00:00:00")).toLatin1();
}

// Writes all period data through five statements prepared once in the constructor and rebound for
// each row.
class Generator {
public:
    Generator(sqlite3 *db, const DemoOptions &opt)
        : m_db(db), m_opt(opt), m_rng(opt.seed),
          m_insLote(db, "INSERT INTO LOTE_ABATE VALUES (?1, ?2, ?3, ?4, ?5, ?6)"),
          m_insOrdem(db, "INSERT INTO ORDEM_COMPRA_GADO VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)"),
          m_insCurral(db, "INSERT INTO LOTE_ABATE_CURRAL VALUES (?1, ?2, ?3)"),
          m_insRegistro(db, "INSERT INTO REGISTRO_ABATE VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8,"
                            " ?9, ?10, ?11, ?12, ?13, ?14, ?15)"),
          m_insHistorico(db, "INSERT INTO HISTORICO_ANOMALIA VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7,"
                             " ?8, ?9)")
    {
    }

    static void insertReferenceData(sqlite3 *db, const QString &rolePassword);
    void generateDays();

private:
    // One planned lot, before it is written.
    struct LotPlan {
        int size = 0;           // animals slaughtered
        int hab = MI;
        char sexo = 'C';
        qint64 ordem = 0;
        bool firstOfOrder = true;
        // A purchase order covers at most two consecutive lots, and their combined head is stored
        // on the first.
        int orderHead = 0;      // head bought on the order (set on its first lot)
    };

    // Sides of one carcass while it moves along the line.
    struct Carcass {
        // habA and habB start at the lot's habilitation and only move down the downgrade chains as
        // control points fire.
        qint64 registro = 0;
        int habA = MI, habB = MI;
        QByteArray day;         // slaughter day text, for the event times
        QByteArray nextDay;
        // Seconds from the start of the slaughter day; event offsets are added to it and may carry
        // into nextDay.
        int seconds = 0;        // time of day the animal was stunned
        const char *inspetor = "";
    };

    void generateLineDay(const LineDef &line, const QDate &day, int head, int &companySequence);
    std::vector<LotPlan> planLots(const LineDef &line, const QDate &day, int head);
    void generateAnimal(Carcass &c, const LotPlan &lot, qint64 lotId, bool lotCur, int lotCurMask,
                        int bruise, int phEffect, const QByteArray &dayText, int lineSequence);

    void record(Carcass &c, const char *ponto, const char *banda, int before, int after,
                int motivo, int offsetSeconds);
    void applyBoth(Carcass &c, const char *ponto, int removeMask, int motivo, int offset,
                   bool recordUnchanged = false);
    void applySide(Carcass &c, bool sideA, const char *ponto, int removeMask, int motivo,
                   int offset, bool recordUnchanged = false);

    sqlite3 *m_db;
    DemoOptions m_opt;
    Rng m_rng;
    // Prepared statements for the per-day tables, rebound and run once per row.
    Statement m_insLote, m_insOrdem, m_insCurral, m_insRegistro, m_insHistorico;
    int m_empresa = 0;          // company of the line being generated
    // Ids are assigned here rather than by SQLite, so they follow the generation order and stay
    // the same for a given seed.
    qint64 m_nextLote = 1, m_nextOrdem = 1, m_nextRegistro = 1, m_nextHistorico = 1;
};

// Static; it runs inside fillDatabase's transaction before any generated row and uses no random
// numbers, so the seed does not affect it.
void Generator::insertReferenceData(sqlite3 *db, const QString &rolePassword)
{
    {
        // A single role row; the password itself is never written to the file.
        Statement s(db, "INSERT INTO ROLE_SENHA VALUES (?1, ?2)");
        s.bind(1, "VORTA_USER");
        // The installation's setting, so its sessions enable the role; only the hash is stored.
        s.bind(2, passwordHash(rolePassword));
        s.run();
    }
    {
        Statement s(db, "INSERT INTO USUARIO VALUES (?1, ?2, 1)");
        const char *const users[][2] = {
            {"DEMO", "Usuário de demonstração"}, {"ADMIN", "Administrador"},
            {"AMARTINS", "Ana Martins (SIF)"}, {"JSOUZA", "João Souza (SIF)"},
            {"PCOSTA", "Paulo Costa (garantia da qualidade)"}, {"RLIMA", "Rita Lima (SIF)"},
        };
        for (const auto &u : users) {
            s.bind(1, u[0]);
            s.bind(2, u[1]);
            s.run();
        }
    }
    {
        // DEMO sees companies 1 and 2 only; ADMIN sees all four, including the inactive one.
        Statement s(db, "INSERT INTO PERMISSAO_EMPRESA_USUARIO VALUES (?1, ?2)");
        const std::pair<const char *, int> grants[] = {
            {"DEMO", 1}, {"DEMO", 2}, {"ADMIN", 1}, {"ADMIN", 2}, {"ADMIN", 3}, {"ADMIN", 4}};
        for (const auto &g : grants) {
            s.bind(1, g.first);
            s.bind(2, g.second);
            s.run();
        }
    }
    {
        // Company 4 has a null SIF. The logo column gets the BMP or PNG demo image, or an empty
        // array for companies with Logo::None.
        Statement s(db, "INSERT INTO EMPRESA VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
        for (const CompanyDef &c : kCompanies) {
            s.bind(1, c.codigo);
            s.bind(2, c.razao);
            s.bind(3, c.nome);
            s.bind(4, c.cnpj);
            s.bind(5, c.sif);
            s.bind(6, c.cidade);
            s.bind(7, c.uf);
            s.bindBlob(8, c.logo == Logo::Bmp ? detail::demoLogoBmp()
                          : c.logo == Logo::Png ? detail::demoLogoPng() : QByteArray());
            s.bind(9, c.ativo);
            s.run();
        }
    }
    {
        // Column 8, the hourly capacity, is bound only for lines that have one; the cutting and
        // offal lines have none.
        Statement s(db, "INSERT INTO LINHA_PRODUCAO VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
        for (const LineDef &l : kLines) {
            s.bind(1, l.id);
            s.bind(2, l.empresa);
            s.bind(3, l.descricao);
            s.bind(4, l.ativa);
            s.bind(5, l.tipo);
            s.bind(6, l.sif);
            s.bind(7, l.local);
            if (l.capacidadeHora > 0)
                s.bind(8, l.capacidadeHora);
            s.run();
        }
    }
    {
        // Writes the habilitations with their priorities; EUA is written inactive.
        Statement s(db, "INSERT INTO DESTINO_ABATE VALUES (?1, ?2, ?3, ?4, ?5)");
        for (const HabDef &h : kHabs) {
            s.bind(1, h.id);
            s.bind(2, h.sigla);
            s.bind(3, h.descricao);
            s.bind(4, h.prioridade);
            s.bind(5, h.ativo);
            s.run();
        }
    }
    {
        // Ids come from position, starting at 1, to line up with the Motivo enum.
        Statement s(db, "INSERT INTO MOTIVO_DESCLASSIFICACAO VALUES (?1, ?2, 1)");
        int id = 1;
        for (const char *m : kMotivos) {
            s.bind(1, id++);
            s.bind(2, m);
            s.run();
        }
    }
    {
        // The PH point has ordem 8, leaving 7 unused.
        Statement s(db, "INSERT INTO PONTO_CONTROLE VALUES (?1, ?2, ?3, ?4)");
        for (const PontoDef &p : kPontos) {
            s.bind(1, p.codigo);
            s.bind(2, p.descricao);
            s.bind(3, p.ordem);
            s.bind(4, p.ativo);
            s.run();
        }
    }
    {
        // Columns 3 and 6 are bound only for finish grades and for outcomes that carry a motive.
        Statement s(db, "INSERT INTO TIPIFICACAO_GADO VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
        for (const TipDef &t : kTips) {
            s.bind(1, t.id);
            s.bind(2, t.descricao);
            if (t.acabamento)
                s.bind(3, t.acabamento);
            s.bind(4, t.graxaria);
            s.bind(5, t.condenacao);
            if (t.motivo)
                s.bind(6, t.motivo);
            s.bind(7, t.ativo);
            s.run();
        }
    }
    {
        // Company 1 prints the emission date; company 2 has two rows; company 3 none.
        Statement s(db, "INSERT INTO PARAMETROS VALUES (?1, ?2, ?3, ?4)");
        // First row: company 1, flag 1, value 12, with a caption.
        s.bind(1, 1);
        s.bind(2, 1);
        s.bind(3, 12);
        s.bind(4, "Relatórios com data de emissão");
        s.run();
        // Second and third rows both belong to company 2, with values 12 and 24; only columns 1 to
        // 3 are rebound for the first of them.
        s.bind(1, 2);
        s.bind(2, 0);
        s.bind(3, 12);
        s.run();
        s.bind(1, 2);
        s.bind(2, 0);
        s.bind(3, 24);
        s.bind(4, "Parâmetros da linha de miúdos");
        s.run();
    }
}

// Walks every calendar day of the period in date order and drives each active line's day; all
// random draws happen here and below.
void Generator::generateDays()
{
    // The period ends on a fixed date rather than today, so output does not depend on the clock.
    const QDate last(kDemoLastYear, kDemoLastMonth, kDemoLastDay);
    const int days = periodDays(m_opt);
    // Selects the demo or year half of each line's four-value head ranges: index 0 and 1 for demo,
    // 2 and 3 for year.
    const int scale = m_opt.scale == DemoOptions::Year ? 2 : 0;
    int done = 0;
    // Starting at last - (days - 1) gives exactly days dates. For example, 30 days start 29 days
    // before the last one.
    for (QDate day = last.addDays(1 - days); day <= last; day = day.addDays(1)) {
        if (m_opt.cancelled && m_opt.cancelled())
            throw db::DbError(QStringLiteral("Interrupted."));
        // Progress is reported before each day, Sundays included, so done counts calendar days.
        // fillDatabase sends the final days-of-days call.
        if (m_opt.progress)
            m_opt.progress(done, days);
        ++done;
        // Sundays produce no rows and consume no random numbers.
        if (day.dayOfWeek() == Qt::Sunday)
            continue;
        const bool saturday = day.dayOfWeek() == Qt::Saturday;
        // Indexed by company id 1 to 3 and reset daily. Because it is passed by reference, two
        // lines of the same company share one lot numbering for the day.
        int sequence[5] = {0, 0, 0, 0, 0};   // lot sequence per company and day
        for (const LineDef &line : kLines) {
            const int *range = saturday ? line.saturday : line.weekday;
            if (line.ativa != 1 || range[scale + 1] == 0)
                continue;
            // The day's head count is drawn uniformly between the scale's minimum and maximum,
            // both inclusive.
            const int head = m_rng.range(range[scale], range[scale + 1]);
            generateLineDay(line, day, head, sequence[line.empresa]);
        }
    }
}

std::vector<Generator::LotPlan> Generator::planLots(const LineDef &line, const QDate &day, int head)
{
    // Companies are looked up by id - 1 in kCompanies. On days whose Julian day number leaves 4
    // when divided by 9, lots of companies 1 and 2 may be Kosher.
    const CompanyDef &company = kCompanies[line.empresa - 1];
    // Kosher campaigns run on some days only.
    const bool kosherDay = line.empresa != 3 && (day.toJulianDay() % 9) == 4;
    std::vector<LotPlan> lots;
    while (head > 0) {
        LotPlan lot;
        // Size classes by weight: 35% of 16 to 18 head, 45% of 35 to 40, 15% of 70 to 80 and 5% of
        // 1 to 10.
        static const int kSizeClass[] = {350, 450, 150, 50};
        switch (m_rng.pick(kSizeClass)) {
        case 0: lot.size = m_rng.range(16, 18); break;
        case 1: lot.size = m_rng.range(35, 40); break;
        case 2: lot.size = m_rng.range(70, 80); break;
        default: lot.size = m_rng.range(1, 10); break;
        }
        // The last lot is clipped to the head still left. For example, 20 left and a draw of 37
        // gives a lot of 20 and ends the loop.
        lot.size = qMin(lot.size, head);
        head -= lot.size;
        // On Kosher days 15% of lots are Kosher; the rest use the company's share table.
        if (kosherDay && m_rng.permille(150)) {
            lot.hab = KOS;
        } else {
            // Same cumulative walk as Rng::pick, but over Hab ids 1 to 11 of the company's shares,
            // with MI as the fallback.
            int r = m_rng.below(1000);
            lot.hab = MI;
            for (int h = HIL; h <= EUA; ++h) {
                if (r < company.shares[h]) {
                    lot.hab = h;
                    break;
                }
                r -= company.shares[h];
            }
        }
        static const int kSexo[] = {350, 500, 150};
        // Sex weights: 35% M, 50% C and 15% F.
        lot.sexo = "MCF"[m_rng.pick(kSexo)];
        // A tenth of the purchase orders arrive as two lots.
        if (!lots.empty() && lots.back().firstOfOrder && lots.back().ordem == m_nextOrdem - 1
            && lots.back().hab == lot.hab && m_rng.permille(100)) {
            // Joins the previous lot's order only when that lot opened its order and has the same
            // habilitation. A joined lot is never firstOfOrder, so no order gets a third lot.
            lot.ordem = lots.back().ordem;
            lot.firstOfOrder = false;
        } else {
            lot.ordem = m_nextOrdem++;
        }
        lots.push_back(lot);
    }
    // Head bought per order, kept on its first lot.
    for (size_t i = 0; i < lots.size(); ++i) {
        // A second lot always directly follows the first lot of its order, so i - 1 is that first
        // lot and receives its head.
        if (lots[i].firstOfOrder)
            lots[i].orderHead = lots[i].size;
        else
            lots[i - 1].orderHead += lots[i].size;
    }
    Q_UNUSED(line);
    return lots;
}

void Generator::generateLineDay(const LineDef &line, const QDate &day, int head, int &companySequence)
{
    const QByteArray dayText = dateText(day);
    const QByteArray nextDayText = dateText(day.addDays(1));
    const std::vector<LotPlan> lots = planLots(line, day, head);
    // Whole seconds per animal at full capacity; for example, 80 head per hour gives 45 seconds.
    const int secondsPerHead = 3600 / line.capacidadeHora;
    m_empresa = line.empresa;
    // Counts animals across all lots of this line and day; it sets both the stun time and the
    // sequence stored on each record.
    int lineSequence = 0;
    int pen = 0;

    for (const LotPlan &lot : lots) {
        const qint64 lotId = m_nextLote++;
        // The order row is written once, with the first lot, and carries the head of both its
        // lots.
        if (lot.firstOfOrder) {
            const Municipio &m = kMunicipios[m_rng.below(int(std::size(kMunicipios)))];
            m_insOrdem.bind(1, lot.ordem);
            m_insOrdem.bind(2, line.empresa);
            m_insOrdem.bind(3, line.id);
            // The purchase date is drawn 1 to 4 days before slaughter.
            m_insOrdem.bind(4, dateText(day.addDays(-m_rng.range(1, 4))));
            m_insOrdem.bind(5, kFazendas[m_rng.below(int(std::size(kFazendas)))]);
            m_insOrdem.bind(6, m.nome);
            m_insOrdem.bind(7, m.uf);
            m_insOrdem.bind(8, lot.orderHead);
            m_insOrdem.run();
        }
        m_insLote.bind(1, lotId);
        m_insLote.bind(2, dayText);
        // Pre-increment, so the company's first lot of the day gets sequence 1.
        m_insLote.bind(3, ++companySequence);
        m_insLote.bind(4, lot.hab);
        m_insLote.bind(5, lot.ordem);
        m_insLote.bind(6, QByteArray(1, lot.sexo));
        m_insLote.run();

        // Pens: most lots rest in one pen, larger ones in two; a few have no pen rows, and
        // now and then an animal received died in the pen.
        if (!m_rng.permille(20)) {
            // In 1% of lots one more animal is received than slaughtered, standing for an animal
            // that died in the pen.
            const int received = lot.size + (m_rng.permille(10) ? 1 : 0);
            const bool twoPens = lot.size > 10 && m_rng.permille(300);
            // The first pen holds half of the received head plus up to a quarter more. For
            // example, 40 received gives 20 to 30 in the first pen and the rest in the second.
            const int first = twoPens ? received / 2 + m_rng.range(0, received / 4) : received;
            for (int part = 0; part < (twoPens ? 2 : 1); ++part) {
                // Pen numbers cycle 1 to 40 and carry across lots of the line-day; with the line's
                // prefix they form names such as A07.
                pen = pen % 40 + 1;
                m_insCurral.bind(1, lotId);
                m_insCurral.bind(2, QStringLiteral("%1%2").arg(QLatin1Char(line.curral))
                                        .arg(pen, 2, 10, QLatin1Char('0')));
                m_insCurral.bind(3, part == 0 ? first : received - first);
                m_insCurral.run();
            }
        }

        // Lot-level effects: documents refused at the pens, bruising and pH tendencies.
        const bool euLot = (kEuLists & bit(lot.hab)) != 0;
        // Document refusal needs an export lot and hits 2% of EU-list lots and 0.5% of others.
        const bool lotCur = lot.hab != MI && m_rng.permille(euLot ? 20 : 5);
        // A refused EU lot loses all three EU lists at once; any other lot loses only its own
        // habilitation.
        const int lotCurMask = euLot ? kEuLists : bit(lot.hab);
        // Multiplies the base bruise rate: 100 keeps it, and 250 makes it two and a half times as
        // high.
        const int bruise = m_rng.range(50, 250);                      // percent
        // Scales the pH rates: 50 to 200 percent, raised by half for heifers, giving 75 to 300
        // percent for F lots.
        const int phEffect = m_rng.range(50, 200) * (lot.sexo == 'F' ? 3 : 2) / 2;

        Carcass c;
        c.day = dayText;
        c.nextDay = nextDayText;
        // One inspector per lot; the Carcass is reused for every animal of the lot and reset per
        // animal in generateAnimal.
        c.inspetor = kInspetores[m_rng.below(int(std::size(kInspetores)))];
        for (int i = 0; i < lot.size; ++i) {
            c.seconds = line.startHour * 3600 + lineSequence * secondsPerHead;
            generateAnimal(c, lot, lotId, lotCur, lotCurMask, bruise, phEffect, dayText,
                           ++lineSequence);
        }
    }
}

void Generator::generateAnimal(Carcass &c, const LotPlan &lot, qint64 lotId, bool lotCur,
                               int lotCurMask, int bruise, int phEffect,
                               const QByteArray &dayText, int lineSequence)
{
    // Control points run in line order, and each starts from the habilitation the previous one
    // left. Offsets are seconds from stunning: -7200 at the pens, then 60, 180, 300, 600, 900 and
    // 1200, and 86400 for pH the next day.
    c.registro = m_nextRegistro++;
    c.habA = c.habB = lot.hab;

    // Animal level, both sides ("AB").
    if (lotCur)
        applyBoth(c, "CUR", lotCurMask, MotDocumento, -7200);
    if (m_rng.permille(15))
        applyBoth(c, "SAN", kEuLists, MotBrinco, 60);
    // Old animals occur at 10% for heifers and 4% otherwise; they get 8 teeth 70% of the time,
    // else 6.
    const bool oldAnimal = m_rng.permille(lot.sexo == 'F' ? 100 : 40);
    static const int kYoungTeeth[] = {100, 400, 450, 50};
    // Young animals get 0, 2, 4 or 6 teeth, weighted 10%, 40%, 45% and 5%.
    const int denticao = oldAnimal ? (m_rng.permille(700) ? 8 : 6) : 2 * m_rng.pick(kYoungTeeth);
    if (oldAnimal)
        applyBoth(c, "DEN", bit(HIL) | bit(C481) | bit(CN), MotDenticao, 180);
    // Removes nothing but records anyway, so 0.5% of animals get an EVI row whose before and after
    // are equal.
    if (m_rng.permille(5))
        applyBoth(c, "EVI", 0, MotEvisceracao, 300, true);

    static const int kAcabamento[] = {40, 220, 580, 120, 40};
    // Fat finish 1 to 5, weighted 4%, 22%, 58%, 12% and 4%.
    const int acabamento = m_rng.pick(kAcabamento) + 1;
    int tipA = acabamento, tipB = acabamento;

    // Final inspection (DIF): about 6 % of the animals are diverted, on one or both sides.
    if (m_rng.permille(60)) {
        // 40% of diverted animals are handled as a whole; the rest on side A or B with even odds.
        const bool both = m_rng.permille(400);
        const bool sideA = m_rng.permille(500);
        static const int kOutcome[] = {600, 280, 70, 15, 15, 15, 5};
        int tip = 0, motivo = 0;
        // Outcomes: 60% released, 28% partial condemnation, 7% cold, 1.5% each salting, heat and
        // rendering, 0.5% seizure.
        switch (m_rng.pick(kOutcome)) {
        case 0: break;   // released
        case 1: tip = TipPartial; break;
        case 2: tip = TipFrio; break;
        case 3: tip = TipSalga; break;
        case 4: tip = TipCalor; break;
        case 5: tip = m_rng.permille(800) ? TipGraxaria : TipDescarte; break;
        default: {
            static const int kSequestro[] = {500, 300, 200};
            tip = TipSeqAnalise + m_rng.pick(kSequestro);
            break;
        }
        }
        // The motive comes from the tip's kTips row.
        if (tip)
            motivo = kTips[tip - 1].motivo;
        // A released animal removes nothing but is still recorded, since recordUnchanged is true;
        // any other outcome drops the side to MI.
        const int mask = tip ? kAllExports : 0;
        if (both) {
            applyBoth(c, "DIF", mask, motivo, 600, true);
            if (tip)
                tipA = tipB = tip;
        } else {
            applySide(c, sideA, "DIF", mask, motivo, 600, true);
            if (tip)
                (sideA ? tipA : tipB) = tip;
        }
    }

    // Trimming: severe bruising on one side, with a lot effect.
    for (bool sideA : {true, false}) {
        // Per side, the base chance is 1200 in 100000, scaled by the lot's bruise percentage: 1.2%
        // at 100 and 3% at 250.
        if (m_rng.below(100000) < 1200 * bruise / 100)
            applySide(c, sideA, "TOA", bit(HIL) | bit(UE), MotContusao, 900);
    }
    // Typification: fat finish 1 or 5 fails the strictest lists.
    if (acabamento == 1 || acabamento == 5)
        applyBoth(c, "TIP", bit(HIL) | bit(CL), MotAcabamento, 1200);

    // Carcass pH after chilling: >= 6.0 fails every export list, 5.8 to 5.99 the EU ones.
    auto phClass = [&] {
        const int r = m_rng.below(100000);
        // At phEffect 100, 3% of sides read 6.00 or higher and 6% read 5.80 to 5.99; both rates
        // scale linearly with phEffect.
        const int high = 3000 * phEffect / 100, mid = 6000 * phEffect / 100;
        return r < high ? 2 : (r < high + mid ? 1 : 0);
    };
    const int classA = phClass();
    // Side B copies side A's class 80% of the time; otherwise it draws its own.
    const int classB = m_rng.permille(800) ? classA : phClass();
    auto phValue = [&](int cls) {
        // Draws whole hundredths, so 600 to 640 becomes 6.00 to 6.40.
        return (cls == 2 ? m_rng.range(600, 640) : cls == 1 ? m_rng.range(580, 599)
                                                            : m_rng.range(540, 579)) / 100.0;
    };
    const double phA = phValue(classA);
    const double phB = phValue(classB);
    // Indexed by pH class: 0 removes nothing, 1 removes the EU lists and 2 removes every export
    // list.
    const int phMask[] = {0, kEuLists, kAllExports};
    // One AB event when both sides fail the same way; otherwise a separate row for each failing
    // side.
    if (classA == classB && classA > 0) {
        applyBoth(c, "PH", phMask[classA], MotPh, 86400);
    } else {
        if (classA > 0)
            applySide(c, true, "PH", phMask[classA], MotPh, 86400);
        if (classB > 0)
            applySide(c, false, "PH", phMask[classB], MotPh, 86400);
    }

    // 10% of animals carry a random sex instead of the lot's.
    const char sexo = m_rng.permille(900) ? lot.sexo : "MCF"[m_rng.below(3)];
    // Weights are in tenths of a kilogram, 115.0 to 155.0 kg, 15 kg lighter for heifers.
    const int pesoA = m_rng.range(1150, 1550) - (sexo == 'F' ? 150 : 0);   // tenths of a kg
    // Side B stays within 3.0 kg of side A.
    const int pesoB = pesoA + m_rng.range(-30, 30);
    // An unchanged side often carries no chamber procedence: the lot's habilitation stands.
    const bool blankUnchanged = m_rng.permille(500);

    Statement &s = m_insRegistro;
    s.bind(1, c.registro);
    s.bind(2, lotId);
    s.bind(3, dayText);
    s.bind(4, m_empresa);
    s.bind(5, lineSequence);
    s.bind(6, QByteArray(1, sexo));
    s.bind(7, denticao);
    s.bind(8, pesoA / 10.0);
    s.bind(9, pesoB / 10.0);
    s.bind(10, phA);
    s.bind(11, phB);
    s.bind(12, tipA);
    // Columns 13 and 15 are bound only when the side changed or blankUnchanged is false.
    if (!(blankUnchanged && c.habA == lot.hab))
        s.bind(13, c.habA);
    s.bind(14, tipB);
    if (!(blankUnchanged && c.habB == lot.hab))
        s.bind(15, c.habB);
    s.run();
}

void Generator::record(Carcass &c, const char *ponto, const char *banda, int before, int after,
                       int motivo, int offsetSeconds)
{
    // Event time as seconds from the slaughter day's midnight; the -7200 pen offset stays positive
    // because generating lines start at 05:00 or later.
    const int t = c.seconds + offsetSeconds;
    // A total of 86400 or more moves the stamp to the next day's date. For example, 22500 + 86400
    // is written as the next day at 06:15:00.
    const QByteArray &day = t >= 86400 ? c.nextDay : c.day;
    const int s = t % 86400;
    char stamp[32];
    // %.10s keeps only the yyyy-MM-dd part of the stored midnight text.
    std::snprintf(stamp, sizeof stamp, "%.10s %02d:%02d:%02d", day.constData(), s / 3600,
                  s / 60 % 60, s % 60);
    Statement &h = m_insHistorico;
    h.bind(1, m_nextHistorico++);
    h.bind(2, c.registro);
    h.bind(3, ponto);
    h.bind(4, banda);
    h.bind(5, before);
    h.bind(6, after);
    // Column 7 is bound only for events that carry a motive.
    if (motivo)
        h.bind(7, motivo);
    h.bind(8, stamp);
    h.bind(9, c.inspetor);
    h.run();
}

// An event on the whole animal: one "AB" row while both sides share a habilitation,
// otherwise one row per side.
void Generator::applyBoth(Carcass &c, const char *ponto, int removeMask, int motivo, int offset,
                          bool recordUnchanged)
{
    // Once a side event has split the carcass, each side is downgraded and recorded on its own.
    if (c.habA != c.habB) {
        applySide(c, true, ponto, removeMask, motivo, offset, recordUnchanged);
        applySide(c, false, ponto, removeMask, motivo, offset, recordUnchanged);
        return;
    }
    // Both sides share a habilitation here, so one downgrade serves both.
    const int after = downgrade(c.habA, removeMask);
    if (after != c.habA || recordUnchanged)
        record(c, ponto, "AB", c.habA, after, motivo, offset);
    c.habA = c.habB = after;
}

void Generator::applySide(Carcass &c, bool sideA, const char *ponto, int removeMask, int motivo,
                          int offset, bool recordUnchanged)
{
    // The reference lets one code path update whichever side was chosen.
    int &hab = sideA ? c.habA : c.habB;
    const int after = downgrade(hab, removeMask);
    if (after != hab || recordUnchanged)
        record(c, ponto, sideA ? "A" : "B", hab, after, motivo, offset);
    hab = after;
}

// ------------------------------------------------------------------ file handling

void openForWriting(Database &d, const QString &path)
{
    // On failure SQLite may still set d.db; the Database destructor then closes it.
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &d.db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
        detail::throwSqlite(d.db, QStringLiteral("Cannot create %1").arg(path));
}

void fillDatabase(sqlite3 *db, const QString &rolePassword, const DemoOptions &opt)
{
    // Speed over safety while generating: the file is renamed into place only when
    // complete, so a crash leaves no half-written database behind.
    detail::exec(db, "PRAGMA journal_mode = OFF");
    // Writes are not flushed to disk while the bulk data goes in.
    detail::exec(db, "PRAGMA synchronous = OFF");
    detail::exec(db, "PRAGMA locking_mode = EXCLUSIVE");
    // A negative cache size is in KiB, so this asks for 64 MiB of page cache.
    detail::exec(db, "PRAGMA cache_size = -65536");
    detail::exec(db, "PRAGMA temp_store = MEMORY");
    // Installed only when a cancel callback exists; it points into opt, which stays alive until
    // the connection closes.
    if (opt.cancelled) {
        // Long statements (the final VACUUM) end early with SQLITE_INTERRUPT.
        sqlite3_progress_handler(db, 100000, [](void *cancelled) -> int {
            // A nonzero return makes SQLite interrupt the running statement; the handler runs
            // every 100000 virtual machine instructions.
            return (*static_cast<const std::function<bool()> *>(cancelled))() ? 1 : 0;
        }, const_cast<std::function<bool()> *>(&opt.cancelled));
    }
    // The schema is created before the transaction opens; every data row then goes in a single
    // transaction.
    detail::exec(db, schemaSql().toUtf8().constData());
    detail::exec(db, "BEGIN");
    Generator::insertReferenceData(db, rolePassword);
    {
        // The generator is scoped so that it and its prepared statements are gone before COMMIT
        // and VACUUM run.
        Generator g(db, opt);
        g.generateDays();
    }
    // Rows from insertReferenceData and generateDays become visible together; a DbError before
    // this point leaves them uncommitted.
    detail::exec(db, "COMMIT");
    if (opt.progress) {
        opt.progress(periodDays(opt), periodDays(opt));
    }
    // Planner statistics help the report's heavy queries; VACUUM leaves a compact file.
    detail::exec(db, "ANALYZE");
    detail::exec(db, "PRAGMA temp_store = FILE");   // VACUUM's copy may be large
    // The last write syncs the file to the disk: it is renamed into place right after, and a
    // disk that fails to store it must fail the run, not a later reader.
    detail::exec(db, "PRAGMA synchronous = FULL");
    // VACUUM rebuilds the file without free pages and can also be interrupted by the cancel
    // handler.
    detail::exec(db, "VACUUM");
    // Returns the file to the default rollback journal for later users.
    detail::exec(db, "PRAGMA journal_mode = DELETE");
}

} // namespace

DemoSummary createDemoDatabase(const QString &path, const QString &rolePassword,
                               const DemoOptions &opt)
{
    // Rejects an existing path unless overwrite is set, and rejects any existing path that is not
    // a regular file.
    const QFileInfo target(path);
    if (target.exists() && !opt.overwrite)
        throw db::DbError(QStringLiteral("%1 already exists (use --force to replace it).").arg(path));
    if (target.exists() && !target.isFile())
        throw db::DbError(QStringLiteral("%1 is not a file.").arg(path));

    // The temporary file sits in the target's directory so the final rename stays within one file
    // system; QTemporaryFile replaces the XXXXXX with a unique suffix.
    QTemporaryFile temp(path + QStringLiteral(".XXXXXX.partial"));
    temp.setAutoRemove(true);
    if (!temp.open())
        throw db::DbError(QStringLiteral("Cannot create a file beside %1: %2").arg(path, temp.errorString()));
    // Only the unique name is needed; the handle is closed so SQLite can open the file itself.
    temp.close();
    try {
        // The connection is closed by Database's destructor before the file is renamed, on success
        // and on error alike.
        Database d;
        openForWriting(d, temp.fileName());
        fillDatabase(d.db, rolePassword, opt);
    } catch (const db::DbError &e) {
        throw db::DbError(QStringLiteral("Cannot write %1: %2").arg(path, e.message()));
    }
    // Sets owner read and write, and read for group and others.
    QFile::setPermissions(temp.fileName(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup
                                               | QFile::ReadOther);
    std::error_code ec;
    // Replaces any existing target. On failure the temporary file is still auto-removed when temp
    // goes out of scope.
    std::filesystem::rename(QFile::encodeName(temp.fileName()).toStdString(),
                            QFile::encodeName(path).toStdString(), ec);
    if (ec)
        throw db::DbError(QStringLiteral("Cannot move the new database to %1: %2")
                              .arg(path, QString::fromLocal8Bit(ec.message().c_str())));
    // After the rename the temporary name no longer exists, so automatic removal is turned off.
    temp.setAutoRemove(false);
    return summarize(path);
}

} // namespace embedded
