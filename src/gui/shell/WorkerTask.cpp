#include "gui/shell/WorkerTask.h"

#include "gui/shell/ProgressWindow.h"

#include <QEventLoop>
#include <QThread>

#include <memory>

namespace tessel {

void WorkerTask::run(QWidget *parent, const QString &text, const std::function<void()> &work)
{
    ProgressWindow progress(parent);
    progress.begin(text, 0);
    QEventLoop loop;
    std::unique_ptr<QThread> thread(QThread::create(work));
    // Queued to this thread, so an early finish still ends the loop once it runs.
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    thread->start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    thread->wait();
    progress.end();
}

} // namespace tessel
