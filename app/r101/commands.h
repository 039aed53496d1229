#pragma once

#include <QStringList>

// Subcommands of the r101 tool. Each takes the arguments after its name and returns the
// process exit status (cli::ExitStatus); each file cmd_*.cpp defines one or more of them.
int cmdDemoDb(const QStringList &args);
int cmdSummary(const QStringList &args);
int cmdLines(const QStringList &args);
int cmdPdf(const QStringList &args);
int cmdMatrix(const QStringList &args);
int cmdCheck(const QStringList &args);
int cmdTrend(const QStringList &args);
