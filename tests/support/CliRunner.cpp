/*
 * Starts the given program with --home and the caller's arguments, waits for it to finish, and
 * collects its exit code and both output streams decoded as UTF-8.
 */
#include "support/CliRunner.h"

#include <QProcess>

namespace tessel::test {

CliRunner::Result CliRunner::run(const QString &executable, const QString &home, const QStringList &args)
{
    QProcess process;
    process.start(executable, QStringList{QStringLiteral("--home"), home} + args);
    Result result;
    // A run longer than two minutes is killed and reported in err, with exitCode left at -1.
    if (!process.waitForFinished(120000)) {
        process.kill();
        result.err = QStringLiteral("tessel-cli did not finish");
        return result;
    }
    // A crash yields -1, since exitCode() has no meaning after an abnormal exit.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

} // namespace tessel::test
