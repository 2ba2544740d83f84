#pragma once

#include <QObject>

class QMdiSubWindow;

namespace tessel {

class TmainDlg;
class TZlInfoEditDlg;

/**
 * The division-catalog commands of the project windows: "结构信息编辑" (`act_MgrInfoEdit`, shown in
 * template-editing mode) opens the node code editor over the window's project. Each project
 * window's command is wired when the window is first activated.
 */
class CatalogCommandHandler : public QObject
{
    Q_OBJECT
public:
    explicit CatalogCommandHandler(TmainDlg &main);

    // "结构信息编辑" on a project window: the node code editor; the tree takes the stored codes.
    void editNodeCodes(TZlInfoEditDlg *window);

private:
    void windowActivated(QMdiSubWindow *frame);

    TmainDlg &m_main;
};

} // namespace tessel
