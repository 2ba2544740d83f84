#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace tessel {

/**
 * Starts another program with its arguments as a list, never through a shell.
 *
 * ProgramRunner is how core asks for an outside program to run to its end (the paint program, a
 * drawing editor or converter): the GUI passes a modal waiting window, the command line and the
 * tests a blocking run. It returns false when the program could not be started.
 */
using ProgramRunner = std::function<bool(const QString &program, const QStringList &arguments)>;

class ProcessRunner
{
public:
    // Runs the program and blocks until it ends or `timeoutMs` passes (-1: no limit; at the limit
    // the program and whatever it started are ended, see LimitedProcess). No events are processed meanwhile,
    // so use it off the GUI thread or where nothing else may happen. False when it cannot be started or ran
    // past the limit.
    static bool run(const QString &program, const QStringList &arguments, int *exitCode = nullptr,
                    int timeoutMs = -1);
    // run() as a ProgramRunner.
    static ProgramRunner blocking();
};

} // namespace tessel
