/*
 * Manages one named database connection over Qt SQL. A case-insensitive parameter list (Database,
 * User_Name, Password and custom names) decides, through engineFor, whether open() registers a
 * QSQLITE handle for an embedded file or reaches Oracle through QOCI or QODBC. Each Qt
 * registration gets a fresh unique name, and failOpen and close drop it again after releasing kept
 * statements. Changing a parameter closes the connection, so the next open uses the new value.
 * Error and log text pass through scrub, which masks the Password parameter and passwords inside
 * the Database connection string. beginRead/endRead, wrapped by ReadTransaction, nest read
 * transactions on the embedded engine, keyed by the open count so that a close in between is
 * noticed.
 */
#include "platform/db/connection.h"

#include "platform/db/dberror.h"
#include "platform/db/dblogging.h"
#include "platform/db/query.h"

#include <QAtomicInteger>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <utility>

namespace db {

namespace {

Connection::EmbeddedInitializer &embeddedInitializer()
{
    // A function-local static is built on first use, whatever the static initialization order
    // across files, and one initializer is shared by all connections.
    static Connection::EmbeddedInitializer init;
    return init;
}

// Process-wide: setEmbeddedText sets it, and engineText applies it only to connections on the
// embedded engine.
Connection::EmbeddedText g_embeddedText = nullptr;

QString nextQtConnectionName(const QString &name)
{
    // Atomic counter shared across all names, so two connections with the same name, or one
    // connection reopened, never reuse a Qt connection name that is still registered.
    static QAtomicInteger<quint64> serial;
    return QStringLiteral("r101_%1_%2").arg(name).arg(++serial);
}

bool isBlankOrControl(QChar c)
{
    // Code points up to 0x20 cover the ASCII control characters and the space; Other_Control adds
    // the rest, such as 0x7F and the C1 range.
    return c.unicode() <= 0x20 || c.category() == QChar::Other_Control;
}

QString trimBlanksAndControls(const QString &v)
{
    // Unlike QString::trimmed, this also strips control characters that are not whitespace; an
    // all-blank value gives an empty string, e.g. "\x01 pw \n" gives "pw".
    qsizetype b = 0, e = v.size();
    while (b < e && isBlankOrControl(v.at(b)))
        ++b;
    while (e > b && isBlankOrControl(v.at(e - 1)))
        --e;
    return v.mid(b, e - b);
}

bool sameName(const QString &a, const char *b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

const QLatin1String kSqlitePrefix("sqlite:");
const QLatin1String kOdbcPrefix("odbc:");

// An ODBC attribute value, braced when it holds characters the connection-string syntax
// gives a meaning to (so a password cannot add attributes of its own).
QString odbcValue(const QString &v)
{
    // Values with leading or trailing whitespace are braced too, since a driver could trim it
    // away. Example: "a;b" becomes "{a;b}", and "x}y;" becomes "{x}}y;}".
    static const QRegularExpression special(QStringLiteral("[;{}=\\[\\](),?*!@]|^\\s|\\s$"));
    if (!v.contains(special))
        return v;
    QString escaped = v;
    // Inside braces a "}" is written twice; connectionStringPasswords reads "}}" back as one "}".
    escaped.replace(QLatin1Char('}'), QLatin1String("}}"));
    return QLatin1Char('{') + escaped + QLatin1Char('}');
}

QString installHint(const QString &driver)
{
#ifdef Q_OS_WIN
    // Windows has its own ODBC driver manager, and a 32-bit module needs the 32-bit client.
    return QStringLiteral(
               "To reach Oracle install the 32-bit Oracle Instant Client (Basic and ODBC) and register "
               "its ODBC driver (odbc_install.exe) under the name '%1' (the environment variable "
               "R101_ORACLE_ODBC_DRIVER names another driver, such as \"Oracle in instantclient_21_12\").")
        .arg(driver);
#else
    // The non-Windows hint names both routes that openOracle can take: QOCI, or unixODBC with a
    // registered driver.
    return QStringLiteral(
               "To reach Oracle install either Oracle Instant Client with a Qt QOCI plugin, or "
               "unixODBC with Oracle's ODBC driver registered (odbcinst.ini) under the name "
               "'%1' (the setting R101_ORACLE_ODBC_DRIVER names another driver).")
        .arg(driver);
#endif
}

// Replaces each occurrence of token in text that is no part of a longer word: a letter or
// digit at the token's edge must not touch a letter or digit of the text ("x" is masked in
// "user 'x'" and "x;", not in "unixODBC").
QString maskToken(const QString &text, const QString &token)
{
    // token must not be empty, because front() and back() need a character; scrubSecrets passes
    // only non-empty values.
    const bool wordStart = token.front().isLetterOrNumber();
    const bool wordEnd = token.back().isLetterOrNumber();
    QString out;
    qsizetype from = 0;
    qsizetype at = text.indexOf(token);
    while (at >= 0) {
        const qsizetype end = at + token.size();
        const bool joinedBefore = wordStart && at > 0 && text.at(at - 1).isLetterOrNumber();
        const bool joinedAfter = wordEnd && end < text.size() && text.at(end).isLetterOrNumber();
        if (joinedBefore || joinedAfter) {
            // A rejected match restarts one character later, so an overlapping occurrence that
            // does stand alone is still found.
            at = text.indexOf(token, at + 1);
            continue;
        }
        out += QStringView(text).mid(from, at - from);
        out += QLatin1String("***");
        from = end;
        // After a replacement the search resumes past the masked text, so matches never overlap
        // and the "***" inserted here is never searched again.
        at = text.indexOf(token, end);
    }
    out += QStringView(text).mid(from);
    return out;
}

bool isPasswordKey(QStringView key)
{
    // Keys are compared case-insensitively, so "pwd" and "Password" both count as password keys.
    return key.compare(QLatin1String("PWD"), Qt::CaseInsensitive) == 0
        || key.compare(QLatin1String("PASSWORD"), Qt::CaseInsensitive) == 0;
}

// Characters of the connection-string syntax: a driver, a parser or a message may cut a
// value there, so each piece between them is masked as well.
const QRegularExpression &fragmentSeparators()
{
    // A value can be split at these four characters; a secret "ab;cd" is then also masked as "ab"
    // and as "cd".
    static const QRegularExpression separators(QStringLiteral("[;{}=]"));
    return separators;
}

void sortLongestFirst(QStringList &list)
{
    // Longest first, so a secret that contains a shorter one is masked whole before the shorter
    // one can break it; the stable sort keeps the given order among equal lengths.
    list.removeDuplicates();
    std::stable_sort(list.begin(), list.end(),
                     [](const QString &a, const QString &b) { return a.size() > b.size(); });
}

} // namespace

QString oracleOdbcDriverName()
{
    // The environment variable overrides the default; a blank or whitespace-only value means the
    // default.
    const QString env = qEnvironmentVariable("R101_ORACLE_ODBC_DRIVER").trimmed();
    return env.isEmpty() ? QStringLiteral("Oracle 21 ODBC driver") : env;
}

// Walks a NAME=value;... string and returns each non-empty value whose key is PWD or PASSWORD.
// Example: "DSN=x;PWD={a;b}}c};UID=u" yields only "a;b}c".
QStringList Connection::connectionStringPasswords(const QString &text)
{
    QStringList out;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const qsizetype eq = text.indexOf(QLatin1Char('='), i);
        if (eq < 0)
            break;
        const qsizetype semi = text.indexOf(QLatin1Char(';'), i);
        // A piece such as "foo;" has no "=" before its ";", so it is skipped as a whole.
        if (semi >= 0 && semi < eq) {   // a piece without "=": no attribute
            i = semi + 1;
            continue;
        }
        const QStringView key = QStringView(text).mid(i, eq - i).trimmed();
        qsizetype j = eq + 1;
        while (j < n && text.at(j).isSpace())
            ++j;
        QString value;
        // Braced value: "}}" is a literal "}" and a single "}" closes the value; an unclosed brace
        // takes the rest of the text.
        if (j < n && text.at(j) == QLatin1Char('{')) {
            qsizetype k = j + 1;
            for (; k < n; ++k) {
                if (text.at(k) == QLatin1Char('}')) {
                    if (k + 1 < n && text.at(k + 1) == QLatin1Char('}')) {
                        value += QLatin1Char('}');
                        ++k;
                        continue;
                    }
                    break;
                }
                value += text.at(k);
            }
            // Anything after the closing brace, up to the next ";", is dropped.
            const qsizetype next = text.indexOf(QLatin1Char(';'), k);
            i = next < 0 ? n : next + 1;
        } else {
            // Up to the ";" that begins the next NAME=value piece; a piece without "=" after
            // a ";" is no attribute of its own, so it belongs to this value.
            qsizetype end = text.indexOf(QLatin1Char(';'), j);
            // Example: "PWD=a;b;UID=u" gives the value "a;b", because the piece "b" holds no "=".
            while (end >= 0) {
                const qsizetype following = text.indexOf(QLatin1Char(';'), end + 1);
                const QStringView piece = QStringView(text).mid(
                    end + 1, (following < 0 ? n : following) - end - 1);
                if (piece.contains(QLatin1Char('=')))
                    break;
                end = following;
            }
            // With no further ";" the value runs to the end of the text.
            if (end < 0)
                end = n;
            value = text.mid(j, end - j).trimmed();
            i = end + 1;
        }
        // Values of keys other than PWD/PASSWORD, and empty passwords, are not collected.
        if (isPasswordKey(key) && !value.isEmpty())
            out << value;
    }
    return out;
}

QString Connection::scrubSecret(const QString &text, const QString &password)
{
    // Single-secret form of scrubSecrets; an empty password masks only values written after PWD=
    // or PASSWORD=.
    return scrubSecrets(text, QStringList{password});
}

QString Connection::scrubSecrets(const QString &text, const QStringList &secrets)
{
    QStringList whole;
    QStringList fragments;
    for (const QString &secret : secrets) {
        if (secret.isEmpty())
            continue;
        // Each secret is masked both raw and in its braced ODBC form, the form openOdbc writes
        // into the connection string.
        whole << secret << odbcValue(secret);
        // Pieces between separators are trimmed of blanks and controls; a piece that is empty
        // after trimming is dropped.
        for (const QString &piece : secret.split(fragmentSeparators(), Qt::SkipEmptyParts)) {
            const QString trimmed = trimBlanksAndControls(piece);
            if (!trimmed.isEmpty())
                fragments << trimmed;
        }
    }
    sortLongestFirst(whole);
    sortLongestFirst(fragments);

    // Whole values first, so that no later step cuts one in two and leaves a part behind.
    QString out = text;
    for (const QString &secret : std::as_const(whole))
        out = maskToken(out, secret);
    // A value not known as a secret: braced, or up to the ";" of the next attribute or the
    // quote that closes a connection string quoted in a message. A value already masked is
    // left alone, so that the text after it (a driver's reason) stays readable.
    static const QRegularExpression pwd(
        QStringLiteral("(PWD|PASSWORD)\\s*=\\s*(?!\\*\\*\\*)(\\{(?:[^}]|\\}\\})*\\}|[^;'\"]*)"),
        QRegularExpression::CaseInsensitiveOption);
    // Example: "UID=u;PWD=secret;X=1" becomes "UID=u;PWD=***;X=1". A "PWD=***" left by the
    // whole-value step is not matched again, and \1 keeps the key as it was written.
    out.replace(pwd, QStringLiteral("\\1=***"));
    // Fragments come last and catch parts of a secret that a message shows only in pieces; like
    // whole values, they are masked only where they do not join a longer word.
    for (const QString &fragment : std::as_const(fragments))
        out = maskToken(out, fragment);
    return out;
}

QString Connection::scrub(const QString &text) const
{
    // Passwords inside the Database string (such as an "odbc:" connection string) count as
    // secrets, as well as the Password parameter.
    QStringList secrets = connectionStringPasswords(param(QStringLiteral("Database")));
    secrets << param(QStringLiteral("Password"));
    return scrubSecrets(text, secrets);
}

Connection::Connection(const QString &name, QObject *parent)
    : QObject(parent), m_name(name)
{
}

Connection::~Connection()
{
    close();
}

// ---- parameter list --------------------------------------------------------------

qsizetype Connection::indexOfParam(const QString &name) const
{
    // Linear, case-insensitive search, so "database" and "Database" name the same parameter;
    // setParam updates an existing entry rather than adding a second one.
    for (qsizetype i = 0; i < m_params.size(); ++i) {
        if (m_params.at(i).first.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString Connection::param(const QString &name) const
{
    const qsizetype i = indexOfParam(name);
    // A missing parameter reads as an empty string, the same as an empty value, since setParam
    // stores no empty values.
    return i < 0 ? QString() : m_params.at(i).second;
}

bool Connection::hasParam(const QString &name) const
{
    return indexOfParam(name) >= 0;
}

bool Connection::isTypedParam(const QString &name)
{
    // Typed parameters close the connection only when their value really changes; any other name
    // closes it on every set.
    return sameName(name, "Database") || sameName(name, "User_Name")
        || sameName(name, "Password") || sameName(name, "DriverID");
}

void Connection::setParam(const QString &name, const QString &value)
{
    // Only these three values are trimmed; DriverID and custom values are stored as given, though
    // an empty one still removes the parameter.
    const bool trims = sameName(name, "Database") || sameName(name, "User_Name")
        || sameName(name, "Password");
    const QString stored = trims ? trimBlanksAndControls(value) : value;
    // An empty value after trimming removes the parameter, e.g. Password " \t " removes it and
    // closes the connection if it was present.
    if (stored.isEmpty()) {
        removeParam(name);
        return;
    }
    const qsizetype i = indexOfParam(name);
    const bool changed = i < 0 || m_params.at(i).second != stored;
    if (i < 0)
        m_params.append({name, stored});
    else
        m_params[i].second = stored;
    // A custom parameter counts as rewritten whenever it is given a value.
    if (changed || !isTypedParam(name))
        close();
}

void Connection::removeParam(const QString &name)
{
    const qsizetype i = indexOfParam(name);
    if (i < 0)
        return;
    m_params.removeAt(i);
    // Removing a parameter closes the connection, so the next open sees the change.
    close();
}

QStringList Connection::params() const
{
    QStringList out;
    out.reserve(m_params.size());
    for (const auto &p : m_params)
        out << p.first + QLatin1Char('=') + p.second;
    return out;
}

void Connection::setParams(const QStringList &lines)
{
    // Closes and clears first, so the result holds only the given lines.
    close();
    m_params.clear();
    for (const QString &line : lines) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // A line without "=", or one starting with "=", has no name and is skipped.
        if (eq <= 0)
            continue;
        const QString name = line.left(eq);
        // For a repeated name (case-insensitive) the first line wins; the value is everything
        // after the first "=", so "Password=a=b" gives "a=b".
        if (!hasParam(name))
            setParam(name, line.mid(eq + 1));
    }
}

void Connection::setEmbeddedInitializer(EmbeddedInitializer init)
{
    // Process-wide; it applies to every connection that opens on the embedded engine afterwards.
    embeddedInitializer() = std::move(init);
}

void Connection::setEmbeddedText(EmbeddedText text)
{
    g_embeddedText = text;
}

QString Connection::engineText(const QString &text) const
{
    // The text is translated only while this connection's engine is embedded and a translator is
    // set; otherwise it comes back unchanged.
    return m_engine == Engine::Embedded && g_embeddedText ? g_embeddedText(text) : text;
}

// ---- engine choice ---------------------------------------------------------------

Engine Connection::engineFor(const QString &database)
{
    // The choice rests on the Database text alone, prefixes first and case-insensitive:
    // "sqlite:data.db" and "C:\x\plant.db" are embedded, and "odbc:DSN=x" goes to Oracle.
    const QString db = database.trimmed();
    if (db.isEmpty())
        return Engine::None;
    if (db.startsWith(kSqlitePrefix, Qt::CaseInsensitive))
        return Engine::Embedded;
    if (db.startsWith(kOdbcPrefix, Qt::CaseInsensitive))
        return Engine::Oracle;
    // A Windows drive path ("C:\data\plant.db") names a file.
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:[\\\\/]"));
    // A ".db" name that is not an existing file and has no drive letter falls through; a missing
    // "plant.db" is taken as an Oracle identifier, and an ODBC message then mentions the missing
    // file.
    if (db.endsWith(QLatin1String(".db"), Qt::CaseInsensitive)
        && (QFileInfo(db).isFile() || db.contains(drive)))
        return Engine::Embedded;
    static const QRegularExpression prefix(QStringLiteral("^([A-Za-z][A-Za-z0-9_.-]*):(.*)$"));
    const auto m = prefix.match(db);
    // Any other "name:" prefix is unknown unless the rest looks like a port ("host:1521/svc") or a
    // tcp/tcps "//" address; "mysql:x" gives None, and open reports an unknown prefix.
    if (m.hasMatch()) {
        const QString rest = m.captured(2);
        static const QRegularExpression port(QStringLiteral("^\\d+(/|$)"));
        const bool ezConnect = rest.contains(port);   // host:1521/service
        const bool protocol = (sameName(m.captured(1), "tcp") || sameName(m.captured(1), "tcps"))
            && rest.startsWith(QLatin1String("//"));
        if (!ezConnect && !protocol)
            return Engine::None;
    }
    // Text without any colon prefix, such as a TNS alias, is taken as Oracle.
    return Engine::Oracle;
}

Engine Connection::engine() const
{
    // Reports None while closed, whatever m_engine holds.
    return m_open ? m_engine : Engine::None;
}

QSqlDatabase Connection::database() const
{
    if (m_qtName.isEmpty())
        return {};
    // The lookup passes false, so it never opens the connection; with no registered name the
    // result is a default, invalid QSqlDatabase.
    return QSqlDatabase::database(m_qtName, false);
}

bool Connection::isOpen() const
{
    return m_open;
}

// ---- open and close --------------------------------------------------------------

void Connection::open()
{
    // Open does nothing when already open, so beforeConnect and afterConnect run only on a real
    // open.
    if (m_open)
        return;
    // beforeConnect runs before the Database parameter is read, so parameters it changes take part
    // in this open.
    if (beforeConnect)
        beforeConnect(*this);

    const QString database = param(QStringLiteral("Database"));
    QElapsedTimer timer;
    timer.start();
    switch (engineFor(database)) {
    case Engine::Embedded:
        // The "sqlite:" prefix is cut off; a bare path ending in ".db" is used as given.
        openEmbedded(database.startsWith(kSqlitePrefix, Qt::CaseInsensitive)
                         ? database.mid(kSqlitePrefix.size())
                         : database);
        break;
    case Engine::Oracle:
        openOracle(database);
        break;
    case Engine::None:
        if (database.isEmpty())
            throw DbError(QStringLiteral("Cannot connect: no database given (parameter Database is empty)"));
        // The text goes through scrub because the Database string may carry a password; for
        // "mysql:x" the shown prefix is "mysql:".
        throw DbError(scrub(QStringLiteral("Unknown database engine prefix '%1' in \"%2\" "
                                           "(use sqlite:PATH for the embedded engine or an "
                                           "Oracle connect identifier)")
                                .arg(database.section(QLatin1Char(':'), 0, 0) + QLatin1Char(':'),
                                     database)));
    }

    // Reached only when the engine-specific open did not throw; each successful open raises
    // m_openCount, the session number that ReadTransaction records.
    m_open = true;
    ++m_openCount;
    if (lcDbConnection().isDebugEnabled()) {
        qCDebug(lcDbConnection).noquote()
            << "opened" << m_name << "through" << this->database().driverName() << "database"
            << maskedForLog(database, *this) << "user" << param(QStringLiteral("User_Name"))
            << "in" << timer.elapsed() << "ms";
    }
    // The initializer runs only on the embedded engine, with the connection already marked open.
    if (m_engine == Engine::Embedded && embeddedInitializer()) {
        try {
            embeddedInitializer()(*this);
        } catch (...) {
            close();   // an engine without its schemas and functions is of no use
            throw;
        }
    }
    // An exception here reaches whoever opened; the connection stays open.
    if (afterConnect)
        afterConnect(*this);
}

// Drops the half-made Qt registration before throwing, so a failed open leaves m_qtName empty and
// m_open unset; the same scrubbed text goes to the log and to the exception.
void Connection::failOpen(const QString &message)
{
    dropQtDatabase();
    const QString shown = scrub(message);
    qCDebug(lcDbConnection).noquote() << "open of" << m_name << "failed:" << shown;
    throw DbError(shown);
}

void Connection::openEmbedded(const QString &path)
{
    // A whitespace-only path is rejected before anything is registered.
    if (path.trimmed().isEmpty())
        throw DbError(QStringLiteral("Cannot open the embedded database: no file name given"));
    // ":memory:" names SQLite's in-memory database: it counts as existing and is never opened
    // read-only.
    const bool memory = path == QLatin1String(":memory:");
    const QFileInfo fi(path);
    const bool exists = memory || fi.exists();
    // With m_createIfMissing unset a missing file is an error; otherwise QSQLITE creates the file
    // when it opens.
    if (!exists && !m_createIfMissing)
        throw DbError(QStringLiteral("Embedded database file not found: %1").arg(path));
    if (exists && !memory && !fi.isFile())
        throw DbError(QStringLiteral("Embedded database path is not a file: %1").arg(path));

    // The name is stored before addDatabase, so dropQtDatabase in failOpen removes whatever
    // addDatabase registered, even when the driver check fails.
    m_qtName = nextQtConnectionName(m_name);
    // The Qt handles live in this scope only: the registration is dropped after they are gone.
    const QString error = [&]() -> QString {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_qtName);
        if (!db.isValid())
            return QStringLiteral("The Qt SQLite driver (QSQLITE) is not available; install libqt6sql6-sqlite");
        db.setDatabaseName(path);
        // A file being created cannot be opened read-only.
        if (m_readOnly && exists && !memory)
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!db.open())
            return QStringLiteral("Cannot open embedded database %1: %2").arg(path, db.lastError().text());
        // Opening is lazy in SQLite: read the schema to find a file that is no database.
        QSqlQuery probe(db);
        if (!probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")))
            return QStringLiteral("File %1 is not an embedded (SQLite) database: %2")
                .arg(path, probe.lastError().text());
        return {};
    }();
    if (!error.isEmpty())
        failOpen(error);
    // m_engine is set only after a successful open.
    m_engine = Engine::Embedded;
}

void Connection::openOracle(const QString &identifier)
{
    // "odbc:" takes the rest as a whole ODBC connection string with no driver name, so openOdbc
    // shows the identifier and gives the generic hint.
    if (identifier.startsWith(kOdbcPrefix, Qt::CaseInsensitive)) {
        openOdbc(identifier.mid(kOdbcPrefix.size()), QString(), identifier);
        return;
    }
    // QOCI is used whenever its plugin is installed; only without it does the Oracle ODBC driver
    // come into play.
    if (QSqlDatabase::isDriverAvailable(QStringLiteral("QOCI"))) {
        const QString user = param(QStringLiteral("User_Name"));
        const QString password = param(QStringLiteral("Password"));
        m_qtName = nextQtConnectionName(m_name);
        const QString error = [&]() -> QString {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QOCI"), m_qtName);
            db.setDatabaseName(identifier);   // TNS alias or EZConnect; the host stays empty
            db.setUserName(user);
            db.setPassword(password);
            if (db.open())
                return {};
            return QStringLiteral("Cannot connect to Oracle database '%1': %2")
                .arg(identifier, db.lastError().text());
        }();
        if (!error.isEmpty())
            failOpen(error);
        m_engine = Engine::Oracle;
        return;
    }
    const QString driver = oracleOdbcDriverName();
    // Example: "host:1521/svc" with the default driver gives "DRIVER={Oracle 21 ODBC
    // driver};DBQ=host:1521/svc"; ":" and "/" need no braces.
    const QString conn = QStringLiteral("DRIVER={%1};DBQ=%2").arg(driver, odbcValue(identifier));
    openOdbc(conn, driver, identifier);
}

void Connection::openOdbc(QString conn, const QString &driver, const QString &shownName)
{
    const QString user = param(QStringLiteral("User_Name"));
    const QString password = param(QStringLiteral("Password"));
    // driver is empty for a connection string given whole ("odbc:...").
    const QString hint = driver.isEmpty()
        ? QStringLiteral("Install unixODBC and register the driver the connection string names.")
        : installHint(driver);
    // A mistyped embedded file name lands here: say so.
    const QString fileNote = !driver.isEmpty() && shownName.endsWith(QLatin1String(".db"), Qt::CaseInsensitive)
        ? QStringLiteral(" (No embedded database file %1 exists either.)").arg(shownName)
        : QString();
    // Checked before any registration. The hint names the configured Oracle driver even when the
    // connection string was given whole.
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QODBC")))
        failOpen(QStringLiteral("No Oracle client is available (neither the Qt QOCI nor the "
                                "QODBC plugin is installed). ")
                 + installHint(oracleOdbcDriverName()) + fileNote);
    // User and password are appended after the string's own attributes, each one passed through
    // odbcValue.
    if (!user.isEmpty())
        conn += QStringLiteral(";UID=") + odbcValue(user);
    if (!password.isEmpty())
        conn += QStringLiteral(";PWD=") + odbcValue(password);

    m_qtName = nextQtConnectionName(m_name);
    const QString error = [&]() -> QString {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), m_qtName);
        db.setDatabaseName(conn);
        // Asks the ODBC driver manager for ODBC 3 behaviour.
        db.setConnectOptions(QStringLiteral("SQL_ATTR_ODBC_VERSION=SQL_OV_ODBC3"));
        if (db.open())
            return {};
        const QSqlError err = db.lastError();
        const QString text = err.text();
        // IM002 is the ODBC state for a data source or driver that cannot be found; the two texts
        // catch driver managers that report the same case in words.
        const bool driverMissing = err.nativeErrorCode().contains(QLatin1String("IM002"))
            || text.contains(QLatin1String("Can't open lib"), Qt::CaseInsensitive)
            || text.contains(QLatin1String("Data source name not found"), Qt::CaseInsensitive);
        QString message = driver.isEmpty()
            ? QStringLiteral("Cannot connect to database '%1' through ODBC: %2").arg(shownName, text)
            : QStringLiteral("Cannot connect to Oracle database '%1' through ODBC driver '%2': %3")
                  .arg(shownName, driver, text);
        if (driverMissing)
            message += QStringLiteral(". The ODBC driver is not installed or not registered. ") + hint;
        // fileNote is empty unless a driver was named and the identifier ends in ".db".
        return message + fileNote;
    }();
    if (!error.isEmpty())
        failOpen(error);
    m_engine = Engine::Oracle;
}

void Connection::keepStatement(Query *query)
{
    // A statement is listed once, however often it is kept.
    if (!m_keptStatements.contains(query))
        m_keptStatements.append(query);
}

void Connection::forgetKeptStatement(Query *query)
{
    m_keptStatements.removeOne(query);
}

void Connection::releaseKeptStatements()
{
    // Each release calls forgetKeptStatement: walk a detached list.
    const QList<Query *> queries = std::exchange(m_keptStatements, {});
    for (Query *q : queries)
        q->releaseStatement();
}

void Connection::beginRead()
{
    if (!m_open)
        open();
    // Only the outermost begin on the embedded engine starts a transaction; nested begins and the
    // Oracle engine just count depth.
    if (m_engine == Engine::Embedded && m_readDepth == 0) {
        QSqlDatabase db = database();
        // A deferred transaction: the shared lock and the snapshot come with the first read.
        if (!db.transaction())
            throw DbError(scrubSecret(QStringLiteral("Cannot begin a read transaction: %1")
                                          .arg(db.lastError().text()),
                                      param(QStringLiteral("Password"))));
    }
    // The depth grows only once the transaction has begun, so a failed open or begin leaves it
    // unchanged.
    ++m_readDepth;
}

void Connection::endRead(int session) noexcept
{
    // A close since the begin has ended the transaction with the session.
    if (!m_open || session != m_openCount || m_readDepth == 0)
        return;
    // Only the last end on the embedded engine commits: with two nested ReadTransactions the
    // commit comes when the outer one ends.
    if (--m_readDepth > 0 || m_engine != Engine::Embedded)
        return;
    QSqlDatabase db = database();
    // Only reads happened: committing and rolling back are the same; a rollback still
    // ends the transaction when a statement is left unfinished.
    if (!db.commit())
        db.rollback();
}

ReadTransaction::ReadTransaction(Connection &connection) : m_connection(&connection)
{
    connection.beginRead();
    // The session is read after beginRead, which may have opened the connection and raised the
    // count; if beginRead throws, no object exists and no endRead follows.
    m_session = connection.openCount();
}

ReadTransaction::~ReadTransaction()
{
    if (m_connection)
        m_connection->endRead(m_session);
}

void Connection::dropQtDatabase()
{
    // Statements must be finalized before their database handle is closed and removed.
    releaseKeptStatements();
    // Kept statements are released even when no Qt name is registered.
    if (m_qtName.isEmpty())
        return;
    {
        // The handle copy is scoped so that it is gone before removeDatabase, which warns about a
        // connection still in use.
        QSqlDatabase db = QSqlDatabase::database(m_qtName, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_qtName);
    m_qtName.clear();
}

void Connection::close()
{
    if (m_open)
        qCDebug(lcDbConnection).noquote() << "closing" << m_name;
    // The depth is reset with the session; an endRead begun before this close fails its session
    // check and does nothing.
    m_readDepth = 0;   // closing the session ends its transaction
    dropQtDatabase();
    m_open = false;
    // close may run repeatedly or on a connection never opened, since each step then does nothing;
    // the destructor and each parameter change rely on this.
    m_engine = Engine::None;
}

} // namespace db
