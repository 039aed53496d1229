#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace fixture {

// What a program run as a separate process left behind.
struct ProcessResult {
    int exitCode = -1;   // -1: crashed or did not finish within a minute
    QByteArray out;
    QString err;
};

// Runs program with args, its standard input closed (a password prompt reads end-of-file,
// never waits). env: "NAME=value" sets a variable of the child, "-NAME" removes it; a first
// entry "env -i" starts from an empty environment, as cron and "env -i" do. stdoutFile, when
// given, takes the standard output; folder, when given, is the working folder.
ProcessResult runProgram(const QString &program, const QStringList &args, const QStringList &env = {},
                         const QString &stdoutFile = QString(), const QString &folder = QString());

} // namespace fixture
