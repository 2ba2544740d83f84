#pragma once

#include "core/evaluation/CatalogPick.h"
#include "core/evaluation/DivisionCatalog.h"
#include "gui/shell/MessageBoxPrompter.h"
#include "gui/shell/TBaseDlg.h"

#include <QList>

#include <optional>

class QListWidget;
class QListWidgetItem;
class QRadioButton;

namespace tessel {

class DbConnection;

/**
 * "分部（子分部）选择窗口": picks one division or sub-division of the catalog. Two single-choice
 * lists (divisions, and the sub-divisions of the ticked division, by code prefix); the radio group
 * says which of the two is the result. With the division-only switch the group stays at 分部.
 * "编辑" opens the catalog editor and reloads. Use pick(); it returns nothing on "取消".
 */
class TFbzfbSelectDlg : public TBaseDlg
{
    Q_OBJECT
public:
    TFbzfbSelectDlg(DbConnection &db, bool divisionOnly, QWidget *parent = nullptr);

    // Shows the picker modally; the chosen entry on "确定", nothing on "取消".
    static std::optional<CatalogPick> pick(QWidget *parent, DbConnection &db, bool divisionOnly);

    // The entry "确定" yields now (kind from the radio group, the ticked line of that list).
    CatalogPick result() const;

    QListWidget *divisionList() const { return m_divisions; }
    QListWidget *subDivisionList() const { return m_subDivisions; }
    QRadioButton *divisionButton() const { return m_divisionButton; }
    QRadioButton *subDivisionButton() const { return m_subDivisionButton; }

    // The questions and notices of the catalog editor ("编辑"); message boxes unless set.
    void setPrompter(Prompter &prompter) { m_prompter = &prompter; }

    // Reloads both lists from the catalog, ticking the first division.
    void reload();
    // "编辑": the catalog editor, then a reload.
    void editCatalog();

private:
    void fillSubDivisions();
    void onItemClicked(QListWidget *list, QListWidgetItem *item);
    static void tick(QListWidget *list, int line);
    static int tickedLine(const QListWidget *list);

    DbConnection &m_db;
    MessageBoxPrompter m_messageBoxes;
    Prompter *m_prompter = &m_messageBoxes;
    QList<CatalogEntry> m_divisionEntries;
    QList<CatalogEntry> m_subDivisionEntries;
    QListWidget *m_divisions = nullptr;
    QListWidget *m_subDivisions = nullptr;
    QRadioButton *m_divisionButton = nullptr;
    QRadioButton *m_subDivisionButton = nullptr;
};

} // namespace tessel
