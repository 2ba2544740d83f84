#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace tessel {

/**
 * Runs work that blocks (waiting for a child process, a document conversion) on a worker thread
 * while the modal progress window shows the text, and returns when the work is done. User input
 * waits meanwhile, so nothing re-enters; windows still repaint. The work must not touch widgets
 * and must end by itself (give it a time limit).
 */
class WorkerTask
{
public:
    static void run(QWidget *parent, const QString &text, const std::function<void()> &work);
};

} // namespace tessel
