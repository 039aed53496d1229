#pragma once

#include "platform/db/statement.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace r101 {

// One line of the health check: what was checked, whether it passed, and the detail (a
// value read, or the server's own error text with every secret masked).
struct CheckItem {
    QString what;
    bool passed = false;
    QString detail;
};

// "ok    what: detail" or "FAIL  what: detail".
QString checkLine(const CheckItem &item);

// Where the check connects, as the module would be given it.
struct CheckTarget {
    QString server;                  // "SERVER NAME"
    QString user;
    QString password;                // never shown
    std::optional<double> company;   // "DEFAULT COMPANY"; absent: chosen as a report run chooses it
};

// A read-only health check of a database for the module: it connects as the module does,
// runs each step of the session set-up, calls each server object, reads each table and
// view the statements read, and runs every statement of the statement tables once with
// harmless parameters (a day without lots, keys that do not exist). One item per check, in
// that order; a failed item does not stop the others. Only a failed connection ends the
// check early (nothing else can be checked). item is called as soon as each result is known.
QList<CheckItem> runHealthCheck(const CheckTarget &target,
                                const std::function<void(const CheckItem &)> &item = {});

// The tables and views ("SCHEMA.NAME", upper case, sorted) that the production texts of
// the statement tables read.
QStringList tablesRead();

// The check's own statements, beside those of the statement tables: the server version,
// the two server functions, and one read per table or view of tablesRead(). Each in the
// production (Oracle) text and the embedded engine's, with the same parameters.
QList<db::Statement> checkStatements();

} // namespace r101
