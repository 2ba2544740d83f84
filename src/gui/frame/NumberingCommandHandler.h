#pragma once

#include "gui/table/TCellBhSetDlg.h"

#include <QObject>
#include <QPointer>

class QMdiSubWindow;

namespace tessel {

class TEditCellDlg;
class TmainDlg;
class TZlInfoEditDlg;

/**
 * The main window's numbering commands: the switch "自动生成编号" of the active project window,
 * "编号设置" (one numbering dialog for the program, following the active window's editor), and the
 * editors' pictures-added hook that keeps number cells free of pictures.
 */
class NumberingCommandHandler : public QObject
{
    Q_OBJECT
public:
    explicit NumberingCommandHandler(TmainDlg &main);

    // Flips the active project window's numbering switch; the action shows the new state.
    void setNumbering(bool on);
    // Opens (or raises) the numbering dialog on the active window's shown template or table;
    // null when nothing numbered is shown.
    TCellBhSetDlg *openSettings();
    TCellBhSetDlg *settingsDialog() const { return m_dialog; }

private:
    void windowActivated(QMdiSubWindow *frame);
    void watch(TZlInfoEditDlg *window);
    void showSwitch(bool on);

    TmainDlg &m_main;
    QPointer<TCellBhSetDlg> m_dialog;
};

} // namespace tessel
