/*
 * Adapts LimitedProcess for callers that only need to know that a program ran and how it exited.
 * Output is discarded, and a timeout or failure to start becomes false.
 */
#include "core/shell/ProcessRunner.h"

#include "core/shell/LimitedProcess.h"

namespace tessel {

bool ProcessRunner::run(const QString &program, const QStringList &arguments, int *exitCode, int timeoutMs)
{
    LimitedProcess::Options options;
    options.timeoutMs = timeoutMs;
    options.captureOutput = false;
    const LimitedProcess::Result result = LimitedProcess::run(program, arguments, options);
    // A crash still counts as having run. exitCode then receives -1, LimitedProcess's default.
    if (result.status != LimitedProcess::Status::Finished && result.status != LimitedProcess::Status::Crashed)
        return false;
    if (exitCode)
        *exitCode = result.exitCode;
    return true;
}

ProgramRunner ProcessRunner::blocking()
{
    return [](const QString &program, const QStringList &arguments) { return run(program, arguments); };
}

} // namespace tessel
