/*
 * Implements Oracle-style scalar SQL functions for an SQLite connection and the per-connection
 * session state they read and write. registerFunctions creates one SessionData per connection and
 * hands each registered function its own shared_ptr to it as SQLite user data. It also records a
 * weak reference in a global registry keyed by the sqlite3 handle, which sessionFor reads. The
 * value helpers give every function Oracle's rule that empty text is NULL. SYSDATE reads a
 * process-wide clock that setServerClock may replace at any time under a mutex.
 */
#include "embedded/sqlfunctions.h"

#include "embedded/embeddedengine.h"
#include "embedded/sqlitehelpers.h"

#include "platform/db/typemapping.h"

#include <QCryptographicHash>
#include <QHash>

#include <cmath>
#include <cstring>
#include <mutex>

#include <sqlite3.h>

namespace embedded {

namespace {

// Guards g_clock; an empty g_clock means the local wall clock.
std::mutex g_clockMutex;
std::function<QDateTime()> g_clock;

} // namespace

void setServerClock(std::function<QDateTime()> clock)
{
    std::lock_guard<std::mutex> lock(g_clockMutex);
    g_clock = std::move(clock);
}

QString passwordHash(const QString &password)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Sha256).toHex());
}

} // namespace embedded

namespace embedded::detail {

QDateTime serverNow()
{
    std::function<QDateTime()> clock;
    {
        std::lock_guard<std::mutex> lock(g_clockMutex);
        // The function is copied under the lock and called after release, so a slow clock never
        // holds the mutex and a concurrent setServerClock cannot destroy it mid-call.
        clock = g_clock;
    }
    return clock ? clock() : QDateTime::currentDateTime();
}

namespace {

// ------------------------------------------------------------------ session registry

std::mutex g_registryMutex;
// Weak pointers keep no session alive: the data lives as long as the SessionHandle copies SQLite
// holds, which destroySessionHandle deletes. An entry for a reused handle address is replaced by
// the next insert.
QHash<sqlite3 *, std::weak_ptr<SessionData>> g_registry;

using SessionHandle = std::shared_ptr<SessionData>;

SessionData &session(sqlite3_context *ctx)
{
    // User data is the SessionHandle pointer given at registration: one dereference reaches the
    // shared_ptr, the second the data.
    return **static_cast<SessionHandle *>(sqlite3_user_data(ctx));
}

void destroySessionHandle(void *p)
{
    delete static_cast<SessionHandle *>(p);
}

// ------------------------------------------------------------------ value helpers

// Oracle has no empty text: '' is NULL.
bool isOraNull(sqlite3_value *v)
{
    const int t = sqlite3_value_type(v);
    // Zero-byte text counts as NULL, as '' does in Oracle; a zero-length blob does not.
    return t == SQLITE_NULL || (t == SQLITE_TEXT && sqlite3_value_bytes(v) == 0);
}

bool isNumber(sqlite3_value *v)
{
    const int t = sqlite3_value_type(v);
    return t == SQLITE_INTEGER || t == SQLITE_FLOAT;
}

QString rawText(sqlite3_value *v)
{
    const auto *t = reinterpret_cast<const char *>(sqlite3_value_text(v));
    return t ? QString::fromUtf8(t, sqlite3_value_bytes(v)) : QString();
}

// The value as Oracle would convert it to text; a null QString for NULL and ''.
QString oraText(sqlite3_value *v)
{
    if (isOraNull(v))
        return QString();
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        return QString::number(sqlite3_value_int64(v));
    case SQLITE_FLOAT:
        return oracleNumberText(sqlite3_value_double(v));
    case SQLITE_BLOB: {
        const QByteArray bytes(static_cast<const char *>(sqlite3_value_blob(v)),
                               sqlite3_value_bytes(v));
        // Blobs become upper-case hex, e.g. bytes 0x0a 0xff give "0AFF".
        return QString::fromLatin1(bytes.toHex().toUpper());
    }
    default:
        return rawText(v);
    }
}

// A number from a numeric value or from text holding one (Oracle's implicit conversion).
std::optional<double> toNumber(sqlite3_value *v)
{
    if (isNumber(v))
        return sqlite3_value_double(v);
    if (sqlite3_value_type(v) == SQLITE_TEXT) {
        bool ok = false;
        // Surrounding spaces are trimmed, so ' 12 ' gives 12; non-finite results are rejected.
        const double d = rawText(v).trimmed().toDouble(&ok);
        if (ok && std::isfinite(d))
            return d;
    }
    return std::nullopt;
}

void resultText(sqlite3_context *ctx, const QString &s)
{
    // An empty result becomes NULL, so these functions never return ''.
    if (s.isEmpty()) {
        sqlite3_result_null(ctx);
        return;
    }
    const QByteArray utf8 = s.toUtf8();
    sqlite3_result_text(ctx, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

void resultNumber(sqlite3_context *ctx, double d)
{
    // Whole numbers below 9e15 go back as integers (9e15 is under 2^53, so the cast is exact): an
    // empresa of 5.0 reads back as 5.
    if (d == std::trunc(d) && std::fabs(d) < 9e15)
        sqlite3_result_int64(ctx, qint64(d));
    else
        sqlite3_result_double(ctx, d);
}

void resultError(sqlite3_context *ctx, const QString &msg)
{
    const QByteArray utf8 = msg.toUtf8();
    sqlite3_result_error(ctx, utf8.constData(), int(utf8.size()));
}

// DECODE's comparison: NULL matches NULL, numbers by value, text by content.
bool decodeMatches(sqlite3_value *a, sqlite3_value *b)
{
    const bool an = isOraNull(a);
    const bool bn = isOraNull(b);
    if (an || bn)
        return an && bn;
    // A number on either side compares by value: 5 matches '5.0', while text that is not a number
    // never matches a number.
    if (isNumber(a) || isNumber(b)) {
        const auto x = toNumber(a);
        const auto y = toNumber(b);
        return x && y && *x == *y;
    }
    // Otherwise raw bytes are compared, so text and a blob with the same bytes match.
    const int na = sqlite3_value_bytes(a);
    if (na != sqlite3_value_bytes(b))
        return false;
    const void *pa = sqlite3_value_type(a) == SQLITE_BLOB ? sqlite3_value_blob(a)
                                                          : sqlite3_value_text(a);
    const void *pb = sqlite3_value_type(b) == SQLITE_BLOB ? sqlite3_value_blob(b)
                                                          : sqlite3_value_text(b);
    return na == 0 || std::memcmp(pa, pb, size_t(na)) == 0;
}

// ------------------------------------------------------------------ Oracle built-ins

void fnUpper(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    resultText(ctx, oraText(argv[0]).toUpper());
}

void fnLower(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    resultText(ctx, oraText(argv[0]).toLower());
}

// like(pattern, text[, escape]): the LIKE operator calls it with the pattern first.
void fnLike(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    // Any NULL or '' argument gives NULL, not 0.
    if (isOraNull(argv[0]) || isOraNull(argv[1]) || (argc == 3 && isOraNull(argv[2]))) {
        sqlite3_result_null(ctx);
        return;
    }
    uint escape = 0;
    if (argc == 3) {
        // The escape is counted in code points, so a surrogate pair is one character.
        const QList<uint> esc = oraText(argv[2]).toUcs4();
        if (esc.size() != 1) {
            resultError(ctx, QStringLiteral("ORA-01425: escape character must be character string of length 1"));
            return;
        }
        escape = esc.first();
    }
    bool error = false;
    const bool match = likeMatch(oraText(argv[0]), oraText(argv[1]), escape, &error);
    if (error) {
        resultError(ctx, QStringLiteral("ORA-01424: missing or illegal character following the escape character"));
        return;
    }
    sqlite3_result_int(ctx, match ? 1 : 0);
}

void fnNvl(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    // The chosen argument is returned as is, keeping its type.
    sqlite3_result_value(ctx, isOraNull(argv[0]) ? argv[1] : argv[0]);
}

void fnDecode(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (argc < 3) {
        resultError(ctx, QStringLiteral("ORA-00938: not enough arguments for function"));
        return;
    }
    // Pairs start at argv[1]; the first match wins. DECODE(2, 1, 'a', 2, 'b', 'z') has argc 6 and
    // returns 'b'.
    for (int i = 1; i + 1 < argc; i += 2) {
        if (decodeMatches(argv[0], argv[i])) {
            sqlite3_result_value(ctx, argv[i + 1]);
            return;
        }
    }
    // An even argc means a trailing default is present.
    if (argc % 2 == 0)
        sqlite3_result_value(ctx, argv[argc - 1]);
    else
        sqlite3_result_null(ctx);
}

void fnLpad(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    const QString text = oraText(argv[0]);
    const auto width = toNumber(argv[1]);
    const QString pad = argc == 3 ? oraText(argv[2]) : QStringLiteral(" ");
    // Width must lie in 1..32767; the cast truncates fractions (3.7 gives 3). A pad of '' counts
    // as NULL and gives NULL.
    if (text.isNull() || !width || pad.isNull() || *width < 1 || *width > 32767) {
        sqlite3_result_null(ctx);
        return;
    }
    const qsizetype n = qsizetype(*width);
    const QList<uint> chars = text.toUcs4();
    // Longer text is cut to n code points: LPAD('abcdef', 3) gives 'abc'.
    if (chars.size() >= n) {
        resultText(ctx, QString::fromUcs4(reinterpret_cast<const char32_t *>(chars.constData()), n));
        return;
    }
    const QList<uint> padChars = pad.toUcs4();
    QList<uint> out;
    out.reserve(n);
    // The pad repeats as needed: LPAD('7', 4, 'ab') fills 3 slots with 'aba', giving 'aba7'.
    for (qsizetype i = 0; out.size() < n - chars.size(); ++i)
        out.append(padChars.at(i % padChars.size()));
    out.append(chars);
    resultText(ctx, QString::fromUcs4(reinterpret_cast<const char32_t *>(out.constData()), out.size()));
}

void fnConcat(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    QString out;
    for (int i = 0; i < argc; ++i)
        out += oraText(argv[i]);
    // When every argument is NULL or '', the empty result becomes NULL.
    resultText(ctx, out);
}

void fnSysdate(sqlite3_context *ctx, int, sqlite3_value **)
{
    resultText(ctx, serverNow().toString(QLatin1String(db::kEmbeddedDateFormat)));
}

void fnUser(sqlite3_context *ctx, int, sqlite3_value **)
{
    // The trimmed, upper-cased User_Name from registration; an empty name gives NULL.
    resultText(ctx, session(ctx).user);
}

// ------------------------------------------------------------------ session objects

void fnSetRole(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    // The role is trimmed and upper-cased before the lookup, so ' vorta_user ' finds VORTA_USER.
    const QString role = oraText(argv[0]).trimmed().toUpper();
    const QString unknown = QStringLiteral("ORA-01924: role '%1' not granted or does not exist").arg(role);
    sqlite3 *db = sqlite3_context_db_handle(ctx);
    sqlite3_stmt *stmt = nullptr;
    // A failed prepare, e.g. when ROLE_SENHA does not exist, is reported as an unknown role.
    if (role.isEmpty()
        || sqlite3_prepare_v2(db, "SELECT SENHA_SHA256 FROM ROLE_SENHA WHERE ROLE = ?1", -1, &stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        resultError(ctx, unknown);
        return;
    }
    const QByteArray roleUtf8 = role.toUtf8();
    sqlite3_bind_text(stmt, 1, roleUtf8.constData(), int(roleUtf8.size()), SQLITE_TRANSIENT);
    QString storedHash;
    const bool found = sqlite3_step(stmt) == SQLITE_ROW;
    if (found)
        storedHash = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);
    if (!found) {
        resultError(ctx, unknown);
        return;
    }
    const QString password = oraText(argv[1]);
    // The stored hash is trimmed and lower-cased to match passwordHash's lower-case hex.
    if (password.isNull() || passwordHash(password) != storedHash.trimmed().toLower()) {
        resultError(ctx, QStringLiteral("ORA-01979: missing or invalid password for role '%1'").arg(role));
        return;
    }
    // Set only on success; a failed call leaves the previous role in place.
    session(ctx).enabledRole = role;
    sqlite3_result_int(ctx, 0);
}

void fnSetNls(sqlite3_context *ctx, int, sqlite3_value **)
{
    session(ctx).nlsSet = true;
    sqlite3_result_int(ctx, 0);
}

void fnSetEmpresa(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isOraNull(argv[0])) {
        session(ctx).empresa.reset();
        sqlite3_result_int(ctx, 0);
        return;
    }
    // Text holding a number is accepted too, so '12' sets company 12.
    const auto code = toNumber(argv[0]);
    if (!code) {
        resultError(ctx, QStringLiteral("ORA-20001: VORTA.PKG_VORTA.SET_EMPRESA - código de empresa inválido"));
        return;
    }
    session(ctx).empresa = *code;
    sqlite3_result_int(ctx, 0);
}

void fnGetEmpresa(sqlite3_context *ctx, int, sqlite3_value **)
{
    const auto &empresa = session(ctx).empresa;
    if (empresa)
        resultNumber(ctx, *empresa);
    else
        sqlite3_result_null(ctx);
}

void fnPermissaoEmpresa(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const QString user = session(ctx).user;
    // Without a user or a company the answer is 0 and no query runs.
    if (user.isEmpty() || isOraNull(argv[0])) {
        sqlite3_result_int(ctx, 0);
        return;
    }
    sqlite3 *db = sqlite3_context_db_handle(ctx);
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db,
                           "SELECT 1 FROM PERMISSAO_EMPRESA_USUARIO"
                           " WHERE UPPER(USUARIO) = ?1 AND CODIGO_EMPRESA = ?2",
                           -1, &stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        resultError(ctx, QString::fromUtf8(sqlite3_errmsg(db)));
        return;
    }
    const QByteArray userUtf8 = user.toUtf8();
    sqlite3_bind_text(stmt, 1, userUtf8.constData(), int(userUtf8.size()), SQLITE_TRANSIENT);
    // The code is bound with its own type, so the comparison follows SQLite's affinity rules for
    // CODIGO_EMPRESA.
    sqlite3_bind_value(stmt, 2, argv[0]);
    const int rc = sqlite3_step(stmt);
    sqlite3_finalize(stmt);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        resultError(ctx, QString::fromUtf8(sqlite3_errmsg(db)));
        return;
    }
    sqlite3_result_int(ctx, rc == SQLITE_ROW ? 1 : 0);
}

using ScalarFn = void (*)(sqlite3_context *, int, sqlite3_value **);

struct FunctionDef {
    const char *name;
    int argc;           // -1: any number
    bool deterministic;
    ScalarFn fn;
};

// like is registered with 2 and 3 arguments so both LIKE and LIKE ... ESCAPE reach fnLike. Entries
// marked not deterministic read the clock or session state, so SQLite must not reuse their
// results.
const FunctionDef kFunctions[] = {
    {"UPPER", 1, true, fnUpper},
    {"LOWER", 1, true, fnLower},
    {"like", 2, true, fnLike},
    {"like", 3, true, fnLike},
    {"NVL", 2, true, fnNvl},
    {"DECODE", -1, true, fnDecode},
    {"LPAD", 2, true, fnLpad},
    {"LPAD", 3, true, fnLpad},
    {"CONCAT", -1, true, fnConcat},
    {"SYSDATE", 0, false, fnSysdate},
    {"USER", 0, false, fnUser},
    {"SET_ROLE", 2, false, fnSetRole},
    {"SET_NLS_PARAMETERS", 0, false, fnSetNls},
    {"PKG_VORTA_SET_EMPRESA", 1, false, fnSetEmpresa},
    {"PKG_VORTA_GET_EMPRESA", 0, false, fnGetEmpresa},
    {"PERMISSAO_EMPRESA", 1, false, fnPermissaoEmpresa},
};

} // namespace

QString oracleNumberText(double v)
{
    // Infinities give "~" or "-~"; NaN gives a null QString.
    if (!std::isfinite(v))
        return v > 0 ? QStringLiteral("~") : (v < 0 ? QStringLiteral("-~") : QString());
    // Whole values below 1e15 print as integers, e.g. 5.0 gives "5".
    if (v == std::trunc(v) && std::fabs(v) < 1e15)
        return QString::number(qint64(v));
    QString s = QString::number(v, 'g', 15);
    // The leading zero is dropped: 0.5 gives ".5", -0.25 gives "-.25".
    if (s.startsWith(QLatin1String("0.")))
        s.remove(0, 1);
    else if (s.startsWith(QLatin1String("-0.")))
        s.remove(1, 1);
    return s;
}

bool likeMatch(const QString &pattern, const QString &text, uint escape, bool *error)
{
    // Pattern tokens: a literal character, or a wildcard marked by the high flags.
    constexpr quint64 kAny = quint64(1) << 40;   // %
    // Both flags lie above every Unicode code point (at most 0x10FFFF), so a wildcard never equals
    // a literal.
    constexpr quint64 kOne = quint64(1) << 41;   // _
    QList<quint64> tokens;
    const QList<uint> p = pattern.toUcs4();
    for (qsizetype i = 0; i < p.size(); ++i) {
        // The character after the escape is literal even when it is % or _; an escape at the end
        // of the pattern is an error.
        if (escape != 0 && p.at(i) == escape) {
            if (i + 1 >= p.size()) {
                *error = true;
                return false;
            }
            tokens.append(p.at(++i));
        } else if (p.at(i) == uint('%')) {
            tokens.append(kAny);
        } else if (p.at(i) == uint('_')) {
            tokens.append(kOne);
        } else {
            tokens.append(p.at(i));
        }
    }
    *error = false;

    const QList<uint> t = text.toUcs4();
    // star is the last % seen and mark the text position it covers up to; on a mismatch the %
    // absorbs one more character. For 'a%c' against 'abc': a matches, % sets star=1, mark=1, c
    // fails against b, then retry from ti=2 matches c.
    qsizetype ti = 0, pi = 0, star = -1, mark = 0;
    while (ti < t.size()) {
        if (pi < tokens.size() && (tokens.at(pi) == kOne || tokens.at(pi) == t.at(ti))) {
            ++ti;
            ++pi;
        } else if (pi < tokens.size() && tokens.at(pi) == kAny) {
            star = pi++;
            mark = ti;
        } else if (star >= 0) {
            pi = star + 1;
            ti = ++mark;
        } else {
            return false;
        }
    }
    // Trailing % tokens match empty text.
    while (pi < tokens.size() && tokens.at(pi) == kAny)
        ++pi;
    return pi == tokens.size();
}

void registerFunctions(sqlite3 *db, const QString &userName)
{
    // One SessionData shared by every function of this connection.
    auto data = std::make_shared<SessionData>();
    data->user = userName.trimmed().toUpper();
    for (const FunctionDef &f : kFunctions) {
        const int flags = SQLITE_UTF8 | (f.deterministic ? SQLITE_DETERMINISTIC : 0);
        // Each registration gets its own shared_ptr copy, because SQLite deletes each function's
        // user data on its own.
        auto *handle = new SessionHandle(data);
        // On failure SQLite calls the destructor itself, so the handle never leaks.
        if (sqlite3_create_function_v2(db, f.name, f.argc, flags, handle, f.fn, nullptr,
                                       nullptr, destroySessionHandle) != SQLITE_OK)
            throwSqlite(db, QStringLiteral("registering %1").arg(QLatin1String(f.name)));
    }
    std::lock_guard<std::mutex> lock(g_registryMutex);
    // Expired entries are pruned on every registration, so closed connections do not pile up.
    for (auto it = g_registry.begin(); it != g_registry.end();) {
        if (it.value().expired())
            it = g_registry.erase(it);
        else
            ++it;
    }
    g_registry.insert(db, data);
}

std::shared_ptr<SessionData> sessionFor(sqlite3 *db)
{
    std::lock_guard<std::mutex> lock(g_registryMutex);
    // Empty when the handle was never registered or its session has ended.
    return g_registry.value(db).lock();
}

} // namespace embedded::detail
