/*
 * Polls every 20 ms for the active modal window and hands each new one whose class is not
 * tolerated to the next queued handler. With no handler left, it records a test failure and
 * rejects or closes that window. The destructor fails the test while handlers remain.
 */
#include "gui/ModalWatchdog.h"

#include <QApplication>
#include <QDialog>
#include <QWidget>

#include <gtest/gtest.h>

namespace tessel::test {

ModalWatchdog::ModalWatchdog()
{
    m_timer.setInterval(20);
    connect(&m_timer, &QTimer::timeout, this, &ModalWatchdog::poll);
    m_timer.start();
}

ModalWatchdog::~ModalWatchdog()
{
    EXPECT_TRUE(m_handlers.isEmpty()) << m_handlers.size() << " expected dialog(s) never appeared";
}

void ModalWatchdog::poll()
{
    QWidget *modal = QApplication::activeModalWidget();
    // m_current stops a poll from running inside a handler's nested event loop and taking the same
    // window again. It is cleared afterwards, so a window still open on a later tick is handled
    // anew.
    if (!modal || modal == m_current ||
        m_tolerated.contains(QString::fromLatin1(modal->metaObject()->className())))
        return;
    m_current = modal;
    m_seen << QString::fromLatin1(modal->metaObject()->className());
    if (m_handlers.isEmpty()) {
        ADD_FAILURE() << "unexpected modal window " << modal->metaObject()->className() << " \""
                      << modal->windowTitle().toStdString() << "\"";
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
        else
            modal->close();
    } else {
        const Handler handler = m_handlers.dequeue();
        handler(modal);
    }
    m_current = nullptr;
}

} // namespace tessel::test
