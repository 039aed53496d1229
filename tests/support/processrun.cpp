/*
 * Starts a program as a child process with an environment edited from the caller's list, waits for
 * it and returns its exit code, standard output and standard error as a ProcessResult.
 */
#include "processrun.h"

#include <QProcess>
#include <QProcessEnvironment>

namespace fixture {

ProcessResult runProgram(const QString &program, const QStringList &args, const QStringList &env,
                         const QString &stdoutFile, const QString &folder)
{
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    for (const QString &v : env) {
        // Entries apply in order, so "env -i" clears whatever came before it; in "A=b=c" only the
        // first '=' splits, so A gets "b=c".
        if (v == QLatin1String("env -i"))
            e = QProcessEnvironment();
        else if (v.startsWith(QLatin1Char('-')))
            e.remove(v.mid(1));
        else
            e.insert(v.section(QLatin1Char('='), 0, 0), v.section(QLatin1Char('='), 1));
    }
    QProcess p;
    p.setProcessEnvironment(e);
    if (!stdoutFile.isEmpty())
        p.setStandardOutputFile(stdoutFile);
    if (!folder.isEmpty())
        p.setWorkingDirectory(folder);
    p.start(program, args);
    p.closeWriteChannel();
    // This also fails when the program never started; either way the default result, exit code -1,
    // comes back.
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return {};
    }
    return { p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
             QString::fromUtf8(p.readAllStandardError()) };
}

} // namespace fixture
