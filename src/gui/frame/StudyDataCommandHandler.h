#pragma once

#include <QObject>
#include "gui/evaluation/TStudyDataDlg.h"

#include <QPointer>

class QMdiSubWindow;

namespace tessel {

class TmainDlg;

/**
 * The main window's "学习数据设置": one standard-set window for the whole run of the program,
 * opened on the active project window's shown template or table and following that window (and
 * the window activated after it) until the program ends; closing only hides it.
 */
class StudyDataCommandHandler : public QObject
{
    Q_OBJECT
public:
    explicit StudyDataCommandHandler(TmainDlg &main);

    // Opens (or raises) the window; null when no template or table is shown in the active window.
    TStudyDataDlg *open();
    TStudyDataDlg *dialog() const { return m_dialog; }

private:
    void windowActivated(QMdiSubWindow *frame);

    TmainDlg &m_main;
    QPointer<TStudyDataDlg> m_dialog;
};

} // namespace tessel
