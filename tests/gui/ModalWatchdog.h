#pragma once

#include <QObject>
#include <QQueue>
#include <QStringList>
#include <QTimer>

#include <functional>

class QWidget;

namespace tessel::test {

/**
 * Watches for modal windows while a GUI test runs. A test announces the dialogs it expects
 * with expect(); each one is handed to the next handler, which must close it. Any other modal
 * window fails the test and is closed, so no test can hang on a dialog.
 */
class ModalWatchdog : public QObject
{
public:
    using Handler = std::function<void(QWidget *)>;

    ModalWatchdog();
    ~ModalWatchdog() override;

    void expect(Handler handler) { m_handlers.enqueue(std::move(handler)); }
    // Modal windows of that class are left alone: they close by themselves (progress windows
    // over work on another thread).
    void tolerate(const QString &className) { m_tolerated << className; }
    int pending() const { return int(m_handlers.size()); }
    const QStringList &seen() const { return m_seen; }

private:
    void poll();

    QTimer m_timer;
    QQueue<Handler> m_handlers;
    QStringList m_seen;
    QStringList m_tolerated;
    QWidget *m_current = nullptr;
};

} // namespace tessel::test
