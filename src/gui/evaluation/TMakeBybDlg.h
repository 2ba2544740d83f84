#pragma once

#include "core/evaluation/DivisionCatalog.h"
#include "gui/shell/TBaseDlg.h"

#include <functional>
#include <optional>

class QButtonGroup;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace tessel {

class DbConnection;

/**
 * "生成报验表": the choice of a division, sub-division or sub-item from the catalog. Three
 * single-choice lists (选择分部, 选择子分部, 选择分项), each starting with its first entry
 * ticked; ticking an entry refills the lists to its right. The radio group 分部/子分部/分项
 * starts at 分项. 编辑 runs the catalog editor the owner gives and reloads the lists.
 */
class TMakeBybDlg : public TBaseDlg
{
    Q_OBJECT
public:
    explicit TMakeBybDlg(const DbConnection &db, QWidget *parent = nullptr);

    // 编辑 stays disabled until the owner gives the catalog editor.
    void setCatalogEditor(std::function<void()> editor);
    void reload();

    // 0 分部, 1 子分部, 2 分项.
    int kind() const;
    void setKind(int kind);
    // The chosen entry of a list (0..2); an empty entry when the list is empty.
    CatalogEntry chosen(int list) const;
    // The picked name with "分部", "子分部" or "分项" appended; empty when the list is empty.
    QString pickedName() const;

    QListWidget *list(int index) const { return m_lists[index]; }
    QPushButton *button(const QString &text) const;
    // Ticks the entry `row` of list `index` as a click does.
    void choose(int index, int row);

    // The picked name, nothing when cancelled.
    static std::optional<QString> ask(const DbConnection &db, std::function<void()> editor, QWidget *parent);

private:
    void fill(int index);

    const DbConnection &m_db;
    QListWidget *m_lists[3] = {};
    QList<CatalogEntry> m_entries[3];
    int m_chosen[3] = {0, 0, 0};
    QButtonGroup *m_kinds = nullptr;
    std::function<void()> m_editor;
};

} // namespace tessel
