/*
 * Picker over two levels of the division catalog: a list of divisions, and a list of the
 * sub-divisions under the ticked division. Each entry list is kept in step with its QListWidget by
 * index. Single choice is emulated with check states: tick() checks one line and clears the rest,
 * and tickedLine() reads back the first checked line. Clicking a division refills the sub-division
 * list, and reload() rebuilds both lists from the database, including after the catalog editor
 * closes. result() combines the radio choice with the ticked line of the matching list, and pick()
 * wraps the modal run.
 */
#include "gui/evaluation/TFbzfbSelectDlg.h"

#include "core/store/DbConnection.h"
#include "gui/evaluation/TedtFbzfbContDlg.h"
#include "gui/workbook/ButtonRow.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tessel {

TFbzfbSelectDlg::TFbzfbSelectDlg(DbConnection &db, bool divisionOnly, QWidget *parent)
    : TBaseDlg(parent), m_db(db), m_messageBoxes(this)
{
    setObjectName(QStringLiteral("TFbzfbSelectDlg"));
    setWindowTitle(QStringLiteral("分部（子分部）选择窗口"));
    setHeaderTitle(QStringLiteral("分部（子分部）选择"));

    auto *kind = new QGroupBox(QStringLiteral("分部（子分部）选择"), this);
    kind->setObjectName(QStringLiteral("rgFbSelect"));
    auto *kindLayout = new QHBoxLayout(kind);
    m_divisionButton = new QRadioButton(QStringLiteral("分部"), kind);
    m_divisionButton->setObjectName(QStringLiteral("rbDivision"));
    m_subDivisionButton = new QRadioButton(QStringLiteral("子分部"), kind);
    m_subDivisionButton->setObjectName(QStringLiteral("rbSubDivision"));
    // Button ids are the CatalogPick kinds, though result() reads the radio buttons directly.
    auto *group = new QButtonGroup(this);
    group->addButton(m_divisionButton, CatalogPick::Division);
    group->addButton(m_subDivisionButton, CatalogPick::SubDivision);
    kindLayout->addWidget(m_divisionButton);
    kindLayout->addWidget(m_subDivisionButton);
    kindLayout->addStretch(1);
    // Sub-division is the default. Division-only overrides it and disables the whole group, so the
    // choice cannot change.
    m_subDivisionButton->setChecked(true);
    if (divisionOnly) {
        m_divisionButton->setChecked(true);
        kind->setEnabled(false);
    }
    contentLayout()->addWidget(kind);

    auto *lists = new QHBoxLayout;
    auto makeList = [this, lists](const QString &caption, const QString &name) {
        auto *column = new QVBoxLayout;
        column->addWidget(new QLabel(caption, this));
        auto *list = new QListWidget(this);
        list->setObjectName(name);
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        // The lambda captures which list sent the click, so one handler serves both lists.
        connect(list, &QListWidget::itemClicked, this,
                [this, list](QListWidgetItem *item) { onItemClicked(list, item); });
        column->addWidget(list, 1);
        lists->addLayout(column, 1);
        return list;
    };
    m_divisions = makeList(QStringLiteral("选择分部"), QStringLiteral("lstFb"));
    m_subDivisions = makeList(QStringLiteral("选择子分部"), QStringLiteral("lstSubFb"));
    contentLayout()->addLayout(lists, 1);

    ButtonRow buttons(this, contentLayout());
    buttons.add(QStringLiteral("btnEdit"), QStringLiteral("编辑"), [this] { editCatalog(); });
    buttons.addStretch();
    buttons.add(QStringLiteral("btnOK"), QStringLiteral("确定"), [this] { accept(); });
    buttons.add(QStringLiteral("btnCancel"), QStringLiteral("取消"), [this] { reject(); });

    reload();
    resize(520, 420);
}

std::optional<CatalogPick> TFbzfbSelectDlg::pick(QWidget *parent, DbConnection &db, bool divisionOnly)
{
    TFbzfbSelectDlg dialog(db, divisionOnly, parent);
    // The dialog lives on the stack, so result() is read before it is destroyed; any close other
    // than Accepted yields nothing.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.result();
}

CatalogPick TFbzfbSelectDlg::result() const
{
    CatalogPick pick;
    pick.kind = m_divisionButton->isChecked() ? CatalogPick::Division : CatalogPick::SubDivision;
    const bool division = pick.kind == CatalogPick::Division;
    const QList<CatalogEntry> &entries = division ? m_divisionEntries : m_subDivisionEntries;
    // Only the list that matches the radio choice is consulted; the other list's tick is ignored.
    const int line = tickedLine(division ? m_divisions : m_subDivisions);
    // Nothing ticked counts as the first line; an empty list yields empty code and name.
    const int chosen = line >= 0 ? line : 0;
    if (chosen < entries.size()) {
        pick.code = entries.at(chosen).code;
        pick.name = entries.at(chosen).name;
    }
    return pick;
}

void TFbzfbSelectDlg::reload()
{
    m_divisionEntries = DivisionCatalog(m_db).entries(CatalogLevel::Division);
    m_divisions->clear();
    for (const CatalogEntry &entry : m_divisionEntries) {
        // Items show the entry name and are user-checkable; the widget row equals the index in
        // m_divisionEntries.
        auto *item = new QListWidgetItem(entry.name, m_divisions);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    // Every reload ticks the first division, so an earlier choice is not kept; on an empty list
    // nothing is ticked.
    tick(m_divisions, 0);
    // Must follow the tick, since the sub-divisions are read for whichever division is ticked.
    fillSubDivisions();
}

void TFbzfbSelectDlg::fillSubDivisions()
{
    // With no ticked division, the sub-division list is left empty.
    const int division = tickedLine(m_divisions);
    m_subDivisionEntries.clear();
    if (division >= 0)
        m_subDivisionEntries = DivisionCatalog(m_db).entriesUnder(CatalogLevel::SubDivision,
                                                                  m_divisionEntries.at(division).code);
    m_subDivisions->clear();
    for (const CatalogEntry &entry : m_subDivisionEntries) {
        auto *item = new QListWidgetItem(entry.name, m_subDivisions);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    tick(m_subDivisions, 0);
}

void TFbzfbSelectDlg::editCatalog()
{
    // Uses the message boxes unless setPrompter() replaced them.
    TedtFbzfbContDlg editor(m_db, *m_prompter, this);
    editor.exec();
    // The catalog may have changed in the editor, so both lists are rebuilt and the ticks reset to
    // the first lines.
    reload();
}

void TFbzfbSelectDlg::onItemClicked(QListWidget *list, QListWidgetItem *item)
{
    // Lines are told apart by position, so two entries of the same name stay two choices.
    tick(list, list->row(item));
    // A click on a sub-division only moves its tick; a click on a division also replaces the whole
    // sub-division list.
    if (list == m_divisions)
        fillSubDivisions();
}

void TFbzfbSelectDlg::tick(QListWidget *list, int line)
{
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setCheckState(i == line ? Qt::Checked : Qt::Unchecked);
    if (line >= 0 && line < list->count())
        list->setCurrentRow(line);
}

int TFbzfbSelectDlg::tickedLine(const QListWidget *list)
{
    // The first checked line wins; -1 when none is checked.
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked)
            return i;
    return -1;
}

} // namespace tessel
