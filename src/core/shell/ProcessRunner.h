#pragma once

#include <QString>
#include <QStringList>

namespace tessel {

/**
 * Runs another program and waits for it while the caller's window stays responsive: events are
 * processed every 100 ms, and the wait ends early when the application is shutting down (the
 * program then keeps running on its own). Arguments are passed as a list, never through a shell.
 */
class ProcessRunner
{
public:
    // False when the program cannot be started; true once it has ended (or the wait stopped).
    static bool runAndWait(const QString &program, const QStringList &arguments, int *exitCode = nullptr);
    // Ends every wait in progress (the program is closing); later waits are not affected.
    static void stopWaiting();
};

} // namespace tessel
