#include "core/shell/ProcessRunner.h"

#include <QCoreApplication>
#include <QPointer>
#include <QProcess>

namespace tessel {

namespace {
// Bumped by stopWaiting(); a wait ends when the value changes under it.
int g_stopGeneration = 0;
} // namespace

void ProcessRunner::stopWaiting()
{
    ++g_stopGeneration;
}

bool ProcessRunner::runAndWait(const QString &program, const QStringList &arguments, int *exitCode)
{
    auto *process = new QProcess;
    process->setProgram(program);
    process->setArguments(arguments);
    process->start();
    if (!process->waitForStarted()) {
        delete process;
        return false;
    }
    const int generation = g_stopGeneration;
    bool shuttingDown = false;
    QPointer<QCoreApplication> app = QCoreApplication::instance();
    QMetaObject::Connection quitting;
    if (app)
        quitting =
            QObject::connect(app, &QCoreApplication::aboutToQuit, [&shuttingDown] { shuttingDown = true; });
    while (process->state() != QProcess::NotRunning && !shuttingDown && generation == g_stopGeneration &&
           !QCoreApplication::closingDown()) {
        if (process->waitForFinished(100))
            break;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    }
    QObject::disconnect(quitting);
    if (process->state() == QProcess::NotRunning) {
        if (exitCode)
            *exitCode = process->exitCode();
        delete process;
    } else {
        // Leave the program running; the object goes once it ends.
        QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    }
    return true;
}

} // namespace tessel
