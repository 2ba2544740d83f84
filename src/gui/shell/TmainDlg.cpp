/*
 * Builds the main window around an MDI area, and on the first show only, takes the window caption
 * and the application display name from the settings.
 */
#include "gui/shell/TmainDlg.h"

#include <QApplication>
#include <QMdiArea>

namespace tessel {

TmainDlg::TmainDlg(const QString &programDir, const QString &commandLineProject, QWidget *parent)
    : QMainWindow(parent), m_settings(programDir), m_commandLineProject(commandLineProject), m_mdi(new QMdiArea(this))
{
    setObjectName(QStringLiteral("TmainDlg"));
    setMinimumSize(1024, 746);
    setCentralWidget(m_mdi);
}

void TmainDlg::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // The flag keeps startRoutine to the first show; showing the window again after hiding repeats
    // nothing.
    if (!m_started) {
        m_started = true;
        startRoutine();
    }
}

void TmainDlg::startRoutine()
{
    setWindowTitle(m_settings.mainCaption());
    QApplication::setApplicationDisplayName(m_settings.appName());
}

} // namespace tessel
