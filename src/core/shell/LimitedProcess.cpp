/*
 * Runs a program to its end and collects its output, enforcing a time limit and cancellation. On
 * Unix the child calls setsid(), so the program and everything it starts form one process group.
 * When the deadline passes or the cancel callback returns true, endProcessTree kills that whole
 * group. The wait loop wakes every PollMs to drain stdout and stderr and to check both conditions,
 * so the program never blocks on a full pipe.
 */
#include "core/shell/LimitedProcess.h"

#include <QDeadlineTimer>
#include <QProcess>

#ifdef Q_OS_UNIX
#include <csignal>
#include <unistd.h>
#endif

namespace tessel {

namespace {

// How often a running program is checked for the time limit and for cancelling.
constexpr int PollMs = 100;

void endProcessTree(QProcess &process)
{
#ifdef Q_OS_UNIX
    // The child called setsid(), so its id is also the id of its process group.
    const qint64 pid = process.processId();
    // A negative id passed to kill() targets the whole process group, which also ends
    // grandchildren that outlived their parent.
    if (pid > 0)
        ::kill(-pid_t(pid), SIGKILL);
#endif
    // The direct kill is also what ends the program on platforms without process groups. The wait
    // then collects the exit so no zombie is left.
    process.kill();
    process.waitForFinished(5000);
}

} // namespace

LimitedProcess::Result LimitedProcess::run(const QString &program, const QStringList &arguments,
                                           const Options &options)
{
    Result result;
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    if (!options.workingDirectory.isEmpty())
        process.setWorkingDirectory(options.workingDirectory);
    if (!options.environment.isEmpty())
        process.setProcessEnvironment(options.environment);
    if (!options.captureOutput) {
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
    }
#ifdef Q_OS_UNIX
    // Runs in the child between fork and exec, so the new session (and process group) covers the
    // program and everything it starts.
    process.setChildProcessModifier([] { ::setsid(); });
#endif
    process.start();
    if (!process.waitForStarted()) {
        result.status = Status::FailedToStart;
        result.err = process.errorString().toUtf8();
        return result;
    }
    // A timeout of -1 gives a deadline that never expires, so only cancellation can end the loop
    // early.
    const QDeadlineTimer deadline(options.timeoutMs);
    while (!process.waitForFinished(PollMs)) {
        // waitForFinished also returns false when the process has already stopped. This exit keeps
        // that case from looping until the deadline.
        if (process.state() == QProcess::NotRunning)
            break;
        // Drain the pipes so a talkative program never blocks on a full one.
        result.out += process.readAllStandardOutput();
        result.err += process.readAllStandardError();
        const bool cancelled = options.cancelled && options.cancelled();
        if (cancelled || deadline.hasExpired()) {
            endProcessTree(process);
            result.status = cancelled ? Status::Cancelled : Status::TimedOut;
            result.out += process.readAllStandardOutput();
            result.err += process.readAllStandardError();
            return result;
        }
    }
    result.out += process.readAllStandardOutput();
    result.err += process.readAllStandardError();
    // A crash leaves exitCode at -1. Only a normal exit fills it in.
    if (process.exitStatus() == QProcess::CrashExit) {
        result.status = Status::Crashed;
        return result;
    }
    result.status = Status::Finished;
    result.exitCode = process.exitCode();
    return result;
}

} // namespace tessel
