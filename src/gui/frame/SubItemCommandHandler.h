#pragma once

#include <QObject>

class QMdiSubWindow;

namespace tessel {

class TmainDlg;
class TZlInfoEditDlg;
struct NodeRow;

/**
 * The sub-item evaluation commands: the project window's "分项评定" (the focused lot template)
 * and "工程自动评定" (every lot template, then the find window lists the records), and the main
 * window's "分项评定设置" (the settings window for the focused template node). A generated record
 * appears in the tree as the first child of its template and the records it replaced vanish.
 */
class SubItemCommandHandler : public QObject
{
    Q_OBJECT
public:
    static const QString SwitchToParent; // 请切换到上级节点再评定

    explicit SubItemCommandHandler(TmainDlg &main);

public slots:
    void evaluateSubItem();
    void evaluateProject();
    void openSettings();

private:
    void windowActivated(QMdiSubWindow *frame);
    void showRecord(TZlInfoEditDlg &window, const NodeRow &record, const QStringList &removedIds);

    TmainDlg &m_main;
};

} // namespace tessel
