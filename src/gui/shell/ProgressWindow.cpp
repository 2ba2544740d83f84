/*
 * Drives a QProgressDialog through begin, step and end. begin replaces any dialog still open, step
 * advances by one and lets pending non-input events run, and end closes and deletes the dialog.
 * Because m_dialog is a QPointer, it reads null after deletion, so step and cancelled do nothing
 * outside a begin/end pair.
 */
#include "gui/shell/ProgressWindow.h"

#include <QCoreApplication>
#include <QProgressDialog>

namespace tessel {

ProgressWindow::~ProgressWindow()
{
    end();
}

void ProgressWindow::begin(const QString &text, int maximum)
{
    end();
    m_value = 0;
    // An empty cancel text gives a dialog without a cancel button.
    m_dialog = new QProgressDialog(text, QString(), 0, maximum, m_parent);
    m_dialog->setWindowModality(Qt::ApplicationModal);
    // The window appears only when the work is estimated to take more than 800 ms.
    m_dialog->setMinimumDuration(800);
    // Reaching the maximum neither hides nor resets the dialog; only end() removes it.
    m_dialog->setAutoClose(false);
    m_dialog->setAutoReset(false);
    m_dialog->setValue(0);
}

void ProgressWindow::step(const QString &text)
{
    if (!m_dialog)
        return;
    if (!text.isEmpty())
        m_dialog->setLabelText(text);
    // Extra steps stay at the maximum: with a maximum of 3, the fourth step still shows 3.
    m_dialog->setValue(std::min(++m_value, m_dialog->maximum()));
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void ProgressWindow::end()
{
    if (m_dialog) {
        m_dialog->close();
        delete m_dialog;
    }
}

bool ProgressWindow::cancelled() const
{
    return m_dialog && m_dialog->wasCanceled();
}

} // namespace tessel
