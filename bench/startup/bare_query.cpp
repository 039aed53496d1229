// The Qt floor of the command-line tool's start-up: a program on Qt Core and Sql alone that
// opens the database read-only through the Qt SQLite driver and runs a file of plain SQL
// statements (each ending in a line ";"), reading every row, as the sqlite3 shell does with
// the same file. What r101 pays beyond this program is the tool's own; what this program
// pays beyond the shell is Qt's.
//
// usage: bare_query DATABASE SQL-FILE

#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlError>
#include <QSqlRecord>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: bare_query DATABASE SQL-FILE\n");
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[2]));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "bare_query: cannot read %s\n", argv[2]);
        return 1;
    }
    const QStringList statements = QString::fromUtf8(file.readAll()).split(QStringLiteral("\n;"), Qt::SkipEmptyParts);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bare"));
    db.setDatabaseName(QString::fromLocal8Bit(argv[1]));
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    if (!db.open()) {
        std::fprintf(stderr, "bare_query: cannot open %s\n", argv[1]);
        return 1;
    }
    qint64 values = 0;
    {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        for (const QString &sql : statements) {
            if (sql.trimmed().isEmpty())
                continue;
            if (!q.exec(sql)) {
                std::fprintf(stderr, "bare_query: %s\n", qPrintable(q.lastError().text()));
                return 1;
            }
            while (q.next()) {
                for (int i = 0; i < q.record().count(); ++i)
                    values += q.value(i).isNull() ? 0 : 1;
            }
        }
    }
    std::printf("%lld values\n", values);
    return 0;
}
