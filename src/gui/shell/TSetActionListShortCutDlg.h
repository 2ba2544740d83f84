#pragma once

#include "gui/shell/TBaseDlg.h"

class QAction;
class QCheckBox;
class QKeySequenceEdit;
class QLineEdit;
class QPlainTextEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace tessel {

/**
 * The shortcut editor ("快捷键设置窗口") over one command list: every change of shortcut,
 * caption, hint or visibility goes to the command at once. "确定" confirms (the caller then
 * writes hotkey.xml); "取消" writes nothing, but the changes stay until the program ends.
 * Commands are grouped by their "category" property; a "tag" of -1 hides a command.
 */
class TSetActionListShortCutDlg : public TBaseDlg
{
    Q_OBJECT
public:
    TSetActionListShortCutDlg(const QList<QAction *> &actions, QWidget *parent = nullptr);

    QTreeWidget *commandTree() const { return m_tree; }
    QKeySequenceEdit *shortcutEdit() const { return m_shortcut; }
    QLineEdit *captionEdit() const { return m_caption; }
    QPlainTextEdit *hintEdit() const { return m_hint; }
    QCheckBox *visibleBox() const { return m_visible; }
    // The tree item of a command under "所有".
    QTreeWidgetItem *itemFor(QAction *action) const;

private:
    void showCommand(QTreeWidgetItem *item);
    QAction *current() const;

    QTreeWidget *m_tree = nullptr;
    QKeySequenceEdit *m_shortcut = nullptr;
    QLineEdit *m_caption = nullptr;
    QPlainTextEdit *m_hint = nullptr;
    QCheckBox *m_visible = nullptr;
    QTreeWidgetItem *m_all = nullptr;
    bool m_filling = false;
};

} // namespace tessel
