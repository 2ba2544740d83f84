#pragma once

#include "core/exchange/ProjectMerge.h"
#include "core/tree/TickTree.h"
#include "gui/shell/TBaseDlg.h"

#include <QSet>

class QCheckBox;
class QTreeWidget;
class QTreeWidgetItem;

namespace tessel {

class DbConnection;
class Prompter;
class TSysSettingConfig;

/**
 * The merge dialog ("导入信息选择窗"): the tree of another project with a tick per row, the
 * selection boxes "全选", "全不选", "反选" and "匹配导入" (offered when both projects come from
 * the same kind of template set). "确定" merges the ticked nodes below the target node; the work
 * and its rules are ProjectMerge's, the tick rules TickTree's.
 */
class TLoadProjectDlg : public TBaseDlg
{
    Q_OBJECT
public:
    // `merge` has the source open already.
    TLoadProjectDlg(ProjectMerge &merge, DbConnection &project, const QString &targetId, Prompter &prompter,
                    QWidget *parent = nullptr);

    QTreeWidget *tree() const { return m_tree; }
    QCheckBox *matchBox() const { return m_match; }
    const TickTree &ticks() const { return m_ticks; }
    // Clicks the tick box of the row (tree order), as the user does.
    void clickRow(int row);
    void selectAll();
    void selectNone();
    void invert();
    void setMatchMode(bool on);
    const ProjectMerge::Result &result() const { return m_result; }

    void accept() override;

    // The whole command for a target node: the file dialog "选择用户工程", the dialog, the merge.
    // True when nodes were merged (the caller reloads its tree).
    static bool run(DbConnection &project, const QString &targetId, const TSysSettingConfig &settings,
                    Prompter &prompter, QWidget *parent);

private:
    void syncTicks();
    void pickSelection(QCheckBox *box);

    ProjectMerge &m_merge;
    DbConnection &m_project;
    QString m_targetId;
    Prompter &m_prompter;
    TickTree m_ticks;
    QTreeWidget *m_tree = nullptr;
    QList<QTreeWidgetItem *> m_items;
    QCheckBox *m_all = nullptr;
    QCheckBox *m_none = nullptr;
    QCheckBox *m_invert = nullptr;
    QCheckBox *m_match = nullptr;
    ProjectMerge::Result m_result;
    bool m_syncing = false;
};

} // namespace tessel
