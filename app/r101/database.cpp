// Which database --db names: a file of the embedded engine or an Oracle connect identifier,
// decided from the value's form alone, never by trying one and then the other.

#include "cli.h"

#include "embedded/sqlitehelpers.h"

#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "platform/db/query.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QSqlDatabase>

#include <iterator>

namespace cli {

namespace {

const QLatin1String kSqlitePrefix("sqlite:");
const QLatin1String kOdbcPrefix("odbc:");

// Tables without which a SQLite file is no R101 database.
const char *const kModuleTables[] = { "ROLE_SENHA", "LINHA_PRODUCAO", "LOTE_ABATE", "REGISTRO_ABATE" };

// host:port/service, //host..., tcp[s]://..., or a connect descriptor.
bool connectIdentifierForm(const QString &v)
{
    static const QRegularExpression ez(QStringLiteral("^[A-Za-z0-9_.\\-\\[\\]]+:\\d+(/[^/\\\\]*)?$"));
    static const QRegularExpression protocol(QStringLiteral("^(tcps?:)?//"), QRegularExpression::CaseInsensitiveOption);
    return v.contains(ez) || v.contains(protocol) || v.startsWith(QLatin1Char('('));
}

// "demo.db", "x.dbx", "report.pdf", "plant.sqlite3": a short suffix after the last dot. A
// longer one ("PROD.WORLD") is the domain of a TNS alias.
bool hasFileExtension(const QString &v)
{
    static const QRegularExpression ext(QStringLiteral("\\.([A-Za-z][A-Za-z0-9]{0,3}|sqlite3?)$"),
                                        QRegularExpression::CaseInsensitiveOption);
    return v.contains(ext);
}

// True when unixODBC lists the driver in one of the odbcinst.ini files it reads (on Windows:
// when the system's ODBC driver manager lists it in the registry).
bool odbcDriverRegistered(const QString &driver)
{
#ifdef Q_OS_WIN
    // Windows keeps its ODBC drivers in the registry, not in ini files. A 32-bit program sees
    // the 32-bit drivers' list there, the only ones it can load.
    const QSettings drivers(QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\ODBC\\ODBCINST.INI\\ODBC Drivers"),
                            QSettings::NativeFormat);
    return drivers.contains(driver);
#else
    QStringList files;
    const QString sysIni = qEnvironmentVariable("ODBCSYSINI");
    const QString instIni = qEnvironmentVariable("ODBCINSTINI", QStringLiteral("odbcinst.ini"));
    if (!sysIni.isEmpty())
        files << QDir(sysIni).filePath(instIni);
    files << QStringLiteral("/etc/odbcinst.ini") << QStringLiteral("/etc/unixODBC/odbcinst.ini")
          << QStringLiteral("/usr/local/etc/odbcinst.ini") << QDir::home().filePath(QStringLiteral(".odbcinst.ini"));
    const QString section = QLatin1Char('[') + driver + QLatin1Char(']');
    for (const QString &name : files) {
        QFile f(name);
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
            continue;
        while (!f.atEnd()) {
            if (QString::fromLocal8Bit(f.readLine()).trimmed().compare(section, Qt::CaseInsensitive) == 0)
                return true;
        }
    }
    return false;
#endif
}

bool oracleClientInstalled()
{
    if (QSqlDatabase::isDriverAvailable(QStringLiteral("QOCI")))
        return true;
    return QSqlDatabase::isDriverAvailable(QStringLiteral("QODBC")) && odbcDriverRegistered(db::oracleOdbcDriverName());
}

// The file's tables, read from the file alone: a connection of the module would attach it
// four times more and read its schema five times before the run's own connection does.
QStringList tablesOf(const QString &path)
{
    const embedded::detail::ReadOnlyDatabase file(path);
    QStringList names;
    try {
        embedded::detail::Statement q(file.db, "SELECT name FROM sqlite_master WHERE type = 'table'");
        while (q.next())
            names << q.text(0).toUpper();
    } catch (const db::DbError &) {
        throw db::DbError(QString::fromUtf8(sqlite3_errmsg(file.db)));   // the engine's reason alone
    }
    return names;
}

// path must be an R101 database file of the embedded engine; with Tables::Checked a
// SQLite file is enough.
QString checkedFile(const QString &path, Tables tables)
{
    requireSqliteFile(path);
    QStringList missing;
    try {
        const QStringList present = tablesOf(path);
        for (const char *t : kModuleTables) {
            if (!present.contains(QLatin1String(t)))
                missing << QLatin1String(t);
        }
    } catch (const db::DbError &e) {
        throw Failure(QStringLiteral("%1 is not a readable SQLite database: %2").arg(path, e.message()));
    }
    if (tables == Tables::Checked || missing.isEmpty())
        return kSqlitePrefix + path;
    // None of them: some other SQLite file. Some: an R101 database with tables missing,
    // perhaps a production copy, which the health check examines item by item.
    if (missing.size() == int(std::size(kModuleTables)))
        throw Failure(QStringLiteral("%1 is a SQLite file without the R101 tables; "
                                     "'r101 demo-db' creates an R101 database").arg(path));
    throw Failure(QStringLiteral("%1 lacks R101 tables (no %2); 'r101 check --db %1' lists what is missing")
                      .arg(path, missing.join(QStringLiteral(", "))));
}

} // namespace

void requireSqliteFile(const QString &path)
{
    const QFileInfo fi(path);
    if (fi.isDir())
        throw Failure(QStringLiteral("%1 is a folder, not a database file").arg(path));
    if (!fi.exists())
        throw Failure(QStringLiteral("no database file %1").arg(path));
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw Failure(QStringLiteral("cannot read %1: %2").arg(path, f.errorString()));
    if (f.read(16) != QByteArray("SQLite format 3", 16))
        throw Failure(QStringLiteral("%1 is not a database file (not SQLite)").arg(path));
}

QString resolveDatabase(const QString &value, Tables tables)
{
    const QString v = value.trimmed();
    if (v.startsWith(kSqlitePrefix, Qt::CaseInsensitive)) {
        const QString path = v.mid(kSqlitePrefix.size());
        if (path.trimmed().isEmpty())
            throw UsageError(QStringLiteral("--db %1 names no file (sqlite:PATH)").arg(v));
        return checkedFile(path, tables);
    }
    if (v.startsWith(kOdbcPrefix, Qt::CaseInsensitive))
        return v;   // an ODBC connection string, used as given
    const bool identifierForm = connectIdentifierForm(v);
    if (!identifierForm && (QFileInfo::exists(v) || v.contains(QLatin1Char('/')) || v.contains(QLatin1Char('\\'))
                            || hasFileExtension(v)))
        return checkedFile(v, tables);
    if (db::Connection::engineFor(v) == db::Engine::None) {
        // "mysql:plant": the module's own words for a prefix it does not know.
        db::Connection probe(QStringLiteral("r101_probe"));
        probe.setParam(QStringLiteral("Database"), v);
        try {
            probe.open();
        } catch (const db::DbError &e) {
            throw Failure(e.message());
        }
    }
    if (!oracleClientInstalled()) {
        const QString noClient = QStringLiteral("no Oracle client is installed (Qt's QOCI plugin, or QODBC with "
                                                "the ODBC driver \"%1\")").arg(db::oracleOdbcDriverName());
        if (identifierForm)
            throw Failure(QStringLiteral("cannot reach Oracle database %1: %2").arg(v, noClient));
        const QString hint = QFileInfo::exists(v + QStringLiteral(".db"))
            ? QStringLiteral(" (there is a file %1.db)").arg(v) : QString();
        throw Failure(QStringLiteral("no database file %1%2, and as an Oracle connect identifier it cannot be "
                                     "reached: %3").arg(v, hint, noClient));
    }
    return v;
}

bool isOracle(const QString &resolved)
{
    return !resolved.startsWith(kSqlitePrefix, Qt::CaseInsensitive);
}

} // namespace cli
