#pragma once

#include "core/table/ContentLibrary.h"
#include "gui/shell/TBaseDlg.h"

class QBoxLayout;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace tessel {

/**
 * The tree part of the library dialogs (general and system information, rules, expert
 * comments): the items of one kind as a tree built from their position codes, with "添加节点",
 * "添加下级节点", "删除节点" and names edited in place, every change written to the library at
 * once. Opened on one item, the tree shows that item only and its structure cannot change; the
 * values stay editable. Subclasses put their panel into panelLayout() and store it when an item
 * loses the focus (also when the dialog closes).
 */
class TLibraryTreeDlg : public TBaseDlg
{
    Q_OBJECT
public:
    TLibraryTreeDlg(ContentLibrary &library, int kind, const QString &caption, const QString &onlyItem,
                    QWidget *parent = nullptr);
    // The focused item's identifier, empty when none.
    QString focusedId() const;
    void focusItem(const QString &id);
    QTreeWidget *tree() const { return m_tree; }

    void done(int result) override;

protected:
    ContentLibrary &library() { return m_library; }
    int kind() const { return m_kind; }
    QBoxLayout *panelLayout() const { return m_panel; }
    // Deleting is allowed for items without children unless a subclass says otherwise.
    virtual bool mayDelete(const QString &id) const;
    virtual void itemLeft(const QString &) {}
    virtual void itemEntered(const QString &) {}
    void reload(const QString &focus = {});

private:
    void add(bool child);
    void removeFocused();
    void onCurrentChanged(QTreeWidgetItem *current);
    void updateButtons();

    ContentLibrary &m_library;
    int m_kind;
    QString m_onlyItem;
    QString m_shown;
    bool m_loading = false;
    QTreeWidget *m_tree = nullptr;
    QBoxLayout *m_panel = nullptr;
    QPushButton *m_add = nullptr;
    QPushButton *m_addChild = nullptr;
    QPushButton *m_delete = nullptr;
};

} // namespace tessel
