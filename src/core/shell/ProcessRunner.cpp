#include "core/shell/ProcessRunner.h"

#include <QProcess>

namespace tessel {

bool ProcessRunner::run(const QString &program, const QStringList &arguments, int *exitCode, int timeoutMs)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.start();
    if (!process.waitForStarted())
        return false;
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return false;
    }
    if (exitCode)
        *exitCode = process.exitCode();
    return true;
}

ProgramRunner ProcessRunner::blocking()
{
    return [](const QString &program, const QStringList &arguments) { return run(program, arguments); };
}

} // namespace tessel
